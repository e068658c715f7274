#pragma once

#include <QStringList>
#include <QStringView>

namespace daypaper::harvest {

// Cuts text into items at delimiter. Characters with codes 1 to 32 separate items
// too and are skipped around them; a part in quotation marks is one item (a doubled
// mark inside stands for one); a delimiter that is the last character gives an empty
// last item; the text ends at its first NUL.
QStringList delimitedSplit(QStringView text, QChar delimiter);

}  // namespace daypaper::harvest
