#pragma once

#include <QString>

#include <optional>

namespace vrex {

// One photo of a wall form: a photo the wall already has (its download URL) or one picked on this
// computer and not uploaded yet (its local file). Exactly one of the two is set.
struct WallPhotoDraft {
    std::optional<QString> url;
    std::optional<QString> file;

    static WallPhotoDraft ofUrl(QString url) { return WallPhotoDraft{std::move(url), std::nullopt}; }
    static WallPhotoDraft ofFile(QString file) { return WallPhotoDraft{std::nullopt, std::move(file)}; }
    bool isPicked() const { return file.has_value(); }

    bool operator==(const WallPhotoDraft&) const = default;
};

}  // namespace vrex
