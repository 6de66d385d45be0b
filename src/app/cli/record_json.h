#pragma once

#include "core/records/board.h"
#include "core/records/clipboard_item.h"

#include <QJsonObject>

// Clips and boards as the command line writes them: the record's field names, kinds by their
// stored names, date-times as epoch milliseconds, absent values as null.
QJsonObject clipJson(const ClipboardItem &item);
QJsonObject boardJson(const Board &board);
