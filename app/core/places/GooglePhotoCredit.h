#pragma once

// The attribution line drawn over every Google place photo: the painted Google mark in a small
// white disc and "Google Maps · <author>", white over a soft shadow so it reads on any picture.
#include <QString>
#include <QWidget>

class QPainter;

namespace vrex {

class GooglePhotoCredit : public QWidget {
public:
    explicit GooglePhotoCredit(const QString& authorName, QWidget* parent = nullptr);

    // "Google Maps · <author>", or "Google Maps" for a blank author or "Google" itself.
    static QString creditText(const QString& authorName);
    void setAuthorName(const QString& authorName);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The four-coloured Google "G", drawn into the rectangle.
void paintGoogleCreditMark(QPainter& painter, const QRectF& rect);

}  // namespace vrex
