#pragma once

// The climber password over the whole window, for a projector or a second screen: light text on a
// dark page, centred and scrolling when short, the competition's name, the join link's QR code on
// white (0.62 × the page's shorter side, 160..520 px), "CLIMBER PASSWORD", the password as large
// as the width allows and the hint. A close button in the top right corner and Escape close it. It
// shows what it was opened with and does not follow later changes.
#include "core/theme/LookColours.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;

namespace vrex {

class CompQrBox;
class HitArea;
class StyledText;

namespace compPasswordScreenMetrics {
inline constexpr double qrShare = 0.62;
inline constexpr int qrMin = 160;
inline constexpr int qrMax = 520;
inline constexpr int padding = 32;
inline constexpr int gap = 20;
inline constexpr double titleSize = 28;
inline constexpr double labelSize = 16;
inline constexpr double passwordMaxSize = 96;
inline constexpr double passwordMinSize = 16;
inline constexpr double hintSize = 16;
inline constexpr int closeSize = 48;
inline constexpr int closeIconSize = 28;
inline constexpr QColor background = compPasswordPageColours.background;
inline constexpr QColor foreground = compPasswordPageColours.foreground;
inline constexpr QColor secondary = compPasswordPageColours.secondary;
}  // namespace compPasswordScreenMetrics

// The QR code's side for a page of that size.
int compPasswordQrSide(QSize page);

class CompPasswordPage : public QWidget {
    Q_OBJECT
public:
    CompPasswordPage(QString joinLink, QString password, QString title, QWidget* parent = nullptr);

    CompQrBox* qrBox() const { return qr_; }
    HitArea* closeButton() const { return close_; }
    QString passwordText() const;
    double passwordPointSize() const;
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void fit();

    QString password_;
    QScrollArea* scroll_ = nullptr;
    StyledText* title_ = nullptr;
    CompQrBox* qr_ = nullptr;
    StyledText* label_ = nullptr;
    QLabel* passwordView_ = nullptr;
    StyledText* hint_ = nullptr;
    HitArea* close_ = nullptr;
};

// Pushes the page over the whole window on the root navigator; ends when it is closed.
QCoro::Task<> showCompPasswordScreen(QWidget* context, QString joinLink, QString password, QString title);

}  // namespace vrex
