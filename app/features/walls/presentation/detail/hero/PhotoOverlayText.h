#pragma once

#include "core/theme/TextStyle.h"

#include <QString>
#include <QWidget>

namespace vrex {

// One line of text over a photo, cut with an ellipsis at its width: in the style's colour, with a
// soft dark shadow when asked (it reads on any picture). Takes no taps.
class PhotoOverlayText : public QWidget {
    Q_OBJECT
public:
    PhotoOverlayText(QString text, TextStyle style, bool shadow, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setStyle(const TextStyle& style);
    // The text as drawn at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    TextStyle style_;
    bool shadow_;
};

}  // namespace vrex
