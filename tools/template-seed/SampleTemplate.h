#pragma once

// The sample wall template: a made picture of a grey wall with about 300 painted holds and the
// template's document as the templates' collection stores it (outlines, grips, sections, zone
// lines, reach). It lets the generator be tried, measured and pinned down before any template was
// drawn by hand. The checked-in copy (tests/fixtures/generator) is bundled with this library;
// makeSampleTemplate paints it again, the same on every machine but for the JPEG's bytes.
#include "platform/firestore/Value.h"

#include <QByteArray>
#include <QImage>

namespace vrex::tools {

inline constexpr int kSampleWallWidth = 1200;
inline constexpr int kSampleWallHeight = 900;
inline constexpr int kSampleWallHolds = 300;

// The sample's document id, as the golden files and the bench name it.
inline constexpr const char* kSampleTemplateId = "sample-template";

struct SampleTemplate {
    QImage photo;                    // kSampleWallWidth × kSampleWallHeight
    firestore::ValueMap document;    // the stored fields; "wallId" and "authorId" are placeholders,
                                     // "photoUrl" and "authorName" empty until seeded
};

// Paints the picture and builds the document from a fixed seed.
SampleTemplate makeSampleTemplate();

// The document as compact-enough JSON for the fixture (one hold a line), and read back.
QByteArray sampleTemplateJson(const firestore::ValueMap& document);
firestore::ValueMap sampleTemplateFromJson(const QByteArray& json);

// The bundled fixture: the photo's JPEG bytes and the template's document.
QByteArray sampleWallJpeg();
firestore::ValueMap sampleTemplateDocument();

}  // namespace vrex::tools
