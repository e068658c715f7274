/*
 * Holds the SQL that the catalog runs through its shared query, with values passed as positional
 * parameters.
 */
#pragma once

#include <QString>

// The catalog's statements, word for word (their blanks included).
namespace daypaper::catalog::statements {

// Rows of one date come in ascending id; the limit skips none and takes 50.
inline const QString kRecentList = QStringLiteral("select * from image   order by date desc ,id LIMIT 0,50 ");
inline const QString kFullList = QStringLiteral("select * from image   order by date desc  ");
inline const QString kNewestFirstList = QStringLiteral("select * from image  order by id desc");
inline const QString kImageLookup =
    QStringLiteral("select * from image where image = ? order by id desc LIMIT 0,50");
// Callers must pass the values in this column order.
inline const QString kInsertEntry =
    QStringLiteral("insert into image (image, caption, explain, date) values (?, ?, ?, ?)");

}  // namespace daypaper::catalog::statements
