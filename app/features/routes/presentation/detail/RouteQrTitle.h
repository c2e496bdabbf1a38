#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

namespace routeQrTitleMetrics {
inline constexpr int gradeWeight = 800;
}  // namespace routeQrTitleMetrics

// The QR sheet's title: the route's name in the title style and, when there is a grade label, a
// blank and the label in bold in the accent colour; centred lines, wrapping at the widget's width.
class RouteQrTitle : public QWidget {
    Q_OBJECT
public:
    RouteQrTitle(QString name, QString gradeLabel, QWidget* parent = nullptr);

    // The whole text as shown: the name, then " " and the grade label when it is not empty.
    QString text() const;
    const QString& gradeLabel() const { return grade_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QString grade_;
};

}  // namespace vrex
