#pragma once

// The attribution lines drawn over a cover photo: one line of small white text with a soft shadow,
// cut with an ellipsis; the same text is the accessibility label.
#include <QString>
#include <QWidget>

namespace vrex {

namespace coverCreditMetrics {
inline constexpr double textSize = 9;
inline constexpr int textWeight = 500;
inline constexpr double shadowOpacity = 0.54;
}  // namespace coverCreditMetrics

// One line of credit text over a photo.
class CoverCreditLine : public QWidget {
    Q_OBJECT
public:
    CoverCreditLine(QString text, double textOpacity, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    double textOpacity_;
};

// "Wikimedia Commons · " and the credit, or "Wikimedia Commons" alone for a blank credit.
QString wikiPhotoCreditText(const QString& credit);

class WikiPhotoCredit : public CoverCreditLine {
    Q_OBJECT
public:
    explicit WikiPhotoCredit(const QString& credit, QWidget* parent = nullptr);
};

}  // namespace vrex
