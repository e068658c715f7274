#pragma once

#include <QString>

namespace daypaper::catalog {

// A row's address and date as the catalog holds them: either may be anything a user
// typed or another program wrote.
struct CataloguedPicture {
    QString image;
    QString date;
};

}  // namespace daypaper::catalog
