#pragma once

#include "bridge/wire_names.h"

// The secret-store keys, as both halves name them.
namespace SecretKeys = bridge::SecretKeys;
