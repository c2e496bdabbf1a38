#pragma once

#include "core/theme/AppTheme.h"
#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

namespace textLinkMetrics {
inline constexpr double size = 13;
inline constexpr int weight = 600;
inline constexpr double lineHeight = 1.35;
inline constexpr double hoverOpacity = 0.8;
inline constexpr double pressedOpacity = 0.6;
inline constexpr double ringRadius = 4;
}  // namespace textLinkMetrics

struct TextLinkOptions {
    // The text's look; its colour is ignored (a link is in the theme's accent). Unset: 13 px, 600.
    std::optional<TextStyle> style;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A link inside running text: underlined, in the theme's accent colour, wrapping to its width.
// A click, Enter or Space runs onTap; hovered or pressed it fades a little. Announced as a link
// named by its text.
class TextLink : public KeyTapDetector {
    Q_OBJECT
public:
    using Options = TextLinkOptions;

    TextLink(QString text, std::function<void()> onTap, Options options = {}, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The look as drawn here now (the accent colour included).
    TextStyle style() const;
    QFont font() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(double width, QList<double>* widths = nullptr) const;

    QString text_;
    Options options_;
};

}  // namespace vrex
