#pragma once

#include <QString>

namespace daypaper::catalog {

// The same picture's address under the other of http and https ("http://host/path" and
// "https://host/path" name one picture: rows stored before the service was asked over
// https hold http addresses); empty for an address of neither scheme.
QString otherSchemeAddress(const QString& url);

}  // namespace daypaper::catalog
