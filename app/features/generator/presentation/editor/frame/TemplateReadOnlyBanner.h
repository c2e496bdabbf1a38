#pragma once

// The amber strip over the editor of someone who may not edit the template: only its author (named
// when known) or an admin can; looking and generating routes stay open.
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QWidget>

namespace vrex {

class StyledText;

namespace templateReadOnlyBannerMetrics {
inline constexpr int horizontalPadding = 16;
inline constexpr int verticalPadding = 10;
inline constexpr int iconSize = 18;
inline constexpr int gap = 10;
inline constexpr double fillOpacityLight = 0.18;
inline constexpr double fillOpacityDark = 0.26;
}  // namespace templateReadOnlyBannerMetrics

class TemplateReadOnlyBanner : public QWidget {
    Q_OBJECT
public:
    explicit TemplateReadOnlyBanner(TemplateEditorState& state, QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    TemplateEditorState& state_;
    StyledText* text_;
};

}  // namespace vrex
