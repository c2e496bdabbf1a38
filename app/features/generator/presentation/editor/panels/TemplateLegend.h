#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vrex {

class StyledText;

// What a grip mark means: a dot in the grip's colour and the text beside it, wrapping.
class TemplateLegend : public QWidget {
    Q_OBJECT
public:
    TemplateLegend(QColor colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    StyledText* text() const { return text_; }
    QColor colour() const { return colour_; }

private:
    QColor colour_;
    StyledText* text_;
};

}  // namespace vrex
