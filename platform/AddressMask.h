#pragma once

#include <QString>
#include <QStringList>

namespace daypaper::platform {

// The address with its user information, everything between "://" (or the start,
// without one) and the last "@" of the address, replaced by "***". Read as an address
// and not as a URL: a password may hold "/", "@" or anything a URL cannot, and none
// of it may show.
QString withoutUserInfo(const QString& address);

// Text that may repeat addresses (an error message) with the user information of each
// of addresses, as written and percent-decoded, replaced by "***", and every
// "scheme://...@" in it masked as withoutUserInfo masks one address.
QString withoutUserInfoOf(const QString& text, const QStringList& addresses);

}  // namespace daypaper::platform
