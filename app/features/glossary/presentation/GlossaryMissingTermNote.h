#pragma once

// "Missing a term here? Write to me.": a centred small muted text that opens a new mail to the
// product's contact address, its subject and body in Slovak with the query or the category when
// there is one. When no mail application takes the link, an error note says so.
#include "core/widgets/KeyTapDetector.h"

#include <optional>

namespace vrex {

class StyledText;

namespace glossaryMissingTermMetrics {
inline constexpr double textSize = 13;
inline constexpr int verticalPadding = 12;
}  // namespace glossaryMissingTermMetrics

class GlossaryMissingTermNote : public KeyTapDetector {
    Q_OBJECT
public:
    GlossaryMissingTermNote(std::optional<QString> categoryLabel, std::optional<QString> query, QWidget* parent = nullptr);

    // The link the note opens.
    QString mailLink() const;
    // Opens it; an error note when it could not be opened.
    void write();

private:
    std::optional<QString> categoryLabel_;
    std::optional<QString> query_;
    StyledText* text_;
};

}  // namespace vrex
