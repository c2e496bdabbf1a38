#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::storage {

// An object path of the store, checked: segments separated by "/", none of them empty, "." or
// "..", no backslash, no control character (NUL included), valid Unicode, at most 255 bytes of
// UTF-8 per segment and 1024 for the whole path, and no leading "/". So a path can never name
// anything outside the store, nor carry a missing id as an empty segment ("users//avatar.jpg").
// The empty path is the root.
class StoragePath {
public:
    static constexpr int kMaxPathBytes = 1024;
    static constexpr int kMaxSegmentBytes = 255;

    StoragePath() = default;

    // The path, or none with the reason in `why`.
    static std::optional<StoragePath> parse(const QString& text, QString* why = nullptr);

    const QString& text() const { return text_; }
    bool isRoot() const { return text_.isEmpty(); }
    QString name() const;
    StoragePath parent() const;  // the root's parent is the root
    // This path followed by a relative path (checked like any path); none when that is invalid.
    std::optional<StoragePath> child(const QString& relative, QString* why = nullptr) const;
    // Whether `other` lies in this folder, directly or deeper.
    bool contains(const StoragePath& other) const;
    QStringList segments() const;

    bool operator==(const StoragePath&) const = default;

private:
    explicit StoragePath(QString text) : text_(std::move(text)) {}
    QString text_;
};

}  // namespace vrex::storage
