#pragma once

#include <QString>

#include <mutex>

namespace daypaper::harvest {

// The four run-wide strings. Each read or write is one step under one lock for the
// four; nobody holds the lock from one step to the next.
class RunStrings {
public:
    enum Name { PageText, ImageUrl, ImageCaption, ImageExplain, kCount };

    QString get(Name name) const;
    void set(Name name, const QString& value);

private:
    mutable std::mutex lock_;
    QString values_[kCount];
};

}  // namespace daypaper::harvest
