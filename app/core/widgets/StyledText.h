#pragma once

#include "core/theme/AppTheme.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vrex {

// A text drawn in one of the theme's text styles (or a fixed style): wrapped to its width with the
// style's line height, aligned, optionally at most a number of lines (the last one ending in "…")
// or a width, or shrunk to fit one line. Follows theme changes.
class StyledText : public QWidget {
    Q_OBJECT
public:
    using StyleOf = std::function<TextStyle(const AppTheme&)>;

    StyledText(QString text, StyleOf style, QWidget* parent = nullptr);
    StyledText(QString text, TextStyle style, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setStyleOf(StyleOf style);
    // The style as drawn here now.
    TextStyle style() const;

    // Horizontal alignment of the lines (left by default).
    void setAlignment(Qt::Alignment alignment);
    // 0: as many lines as the text needs.
    void setMaxLines(int lines);
    // The text wraps at this width even when the widget is wider (0: the widget's width).
    void setMaxTextWidth(int pixels);
    // One line, scaled down when it does not fit (instead of wrapping).
    void setShrinkToFit(bool shrink);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !shrink_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Laid {
        QStringList lines;
        QList<double> widths;
        bool elided = false;  // the text had more lines than allowed
    };
    Laid layoutLines(double width) const;
    double naturalWidth() const;
    Laid computeLines(const QFont& font, double width) const;
    double computeNaturalWidth(const QFont& font) const;

    // The last layouts and the natural width, kept while the text stays (layouts run on every
    // measure and paint of a list full of cards).
    struct LaidAt {
        QFont font;
        double width = 0;
        int maxLines = 0;
        Laid laid;
    };
    mutable std::vector<LaidAt> laidCache_;
    mutable std::optional<std::pair<QFont, double>> naturalCache_;

    QString text_;
    StyleOf styleOf_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int maxLines_ = 0;
    int maxTextWidth_ = 0;
    bool shrink_ = false;
};

}  // namespace vrex
