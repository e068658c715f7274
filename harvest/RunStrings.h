#pragma once

#include <QString>

#include <mutex>

namespace daypaper::harvest {

// The run-wide strings the download and the catalog entry save read. Each read or
// write is one step under one lock for all of them; nobody holds the lock from one
// step to the next.
class RunStrings {
public:
    enum Name { ImageUrl, ImageCaption, ImageExplain, kCount };

    QString get(Name name) const;
    void set(Name name, const QString& value);

private:
    mutable std::mutex lock_;
    QString values_[kCount];
};

}  // namespace daypaper::harvest
