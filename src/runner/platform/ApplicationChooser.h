#pragma once

#include "platform/DesktopApplications.h"

#include <functional>
#include <optional>

// A small window that lists the installed applications with their icons and a search field, for
// choosing an application whose copies are not saved.
namespace ApplicationChooser {

// Shows the chooser without blocking; done gets the chosen application, or nothing when the
// user cancels.
void choose(std::function<void(std::optional<DesktopApplication>)> done);

} // namespace ApplicationChooser
