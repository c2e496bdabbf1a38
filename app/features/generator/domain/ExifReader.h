#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vrex {

// The lens data of a photo that the wall geometry needs, read from its EXIF block. Every ExifInfo
// readExif gives has at least one field.
struct ExifInfo {
    std::optional<QString> make;
    std::optional<QString> model;
    // The real focal length in millimetres.
    std::optional<double> focalMm;
    // The 35 mm equivalent focal length in millimetres.
    std::optional<double> focal35;

    // One line about the camera: make and model, then the focal length ("4.2 mm") and the
    // equivalent one ("(26 mm <equivLabel>)"), the two parts joined by " · ". The template editor
    // passes the catalogue's tedEquivAbbr as the label.
    QString describe(const QString& equivLabel) const;

    bool operator==(const ExifInfo&) const = default;
};

// A whole number without decimals, any other with exactly one ("26", "4.2").
QString exifNumberText(double value);

// Make, model and the two focal lengths from the first EXIF block of a JPEG file. None when the
// bytes are no JPEG, the block is missing, damaged or truncated, or holds none of the four values.
// Every offset and count is checked against the bytes, the scan stops at the start of the picture
// data and an IFD is read for at most 512 entries; it never throws.
std::optional<ExifInfo> readExif(const QByteArray& bytes) noexcept;

}  // namespace vrex
