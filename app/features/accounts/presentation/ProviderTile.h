#pragma once

#include "features/accounts/domain/AuthProviderKind.h"

#include <QWidget>

#include <functional>

namespace vrex {

class KeyTapDetector;
class StyledText;

namespace providerTileMetrics {
inline constexpr int markSize = 28;
inline constexpr int paddingH = 14;
inline constexpr int paddingV = 12;
inline constexpr int markGap = 12;
inline constexpr double radius = 16;
inline constexpr int linkedIconSize = 18;
inline constexpr int linkedGap = 6;
inline constexpr int buttonHeight = 36;
inline constexpr int buttonPaddingH = 16;
inline constexpr double buttonRadius = 12;
inline constexpr int spinnerSize = 16;
inline constexpr double spinnerStroke = 2;
inline constexpr double nameSize = 16;
inline constexpr double labelSize = 14;
}  // namespace providerTileMetrics

// One sign-in provider in the linked-accounts sheet: its mark in a 28 × 28 box, its name (not
// translated), and at the end either "linked" (a check circle and the word, in green) or the link
// button in the accent blue, which shows a small white spinner and takes no taps while busy.
class ProviderTile : public QWidget {
    Q_OBJECT
public:
    ProviderTile(AuthProviderKind kind, std::function<void()> onLink, QWidget* parent = nullptr);

    void setState(bool linked, bool busy);

    AuthProviderKind kind() const { return kind_; }
    bool linked() const { return linked_; }
    bool busy() const { return busy_; }
    // The link button, or nullptr while the provider is linked.
    KeyTapDetector* linkButton() const;
    // The "linked" mark at the end, or nullptr while the provider is not linked.
    QWidget* linkedMark() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();

    AuthProviderKind kind_;
    std::function<void()> onLink_;
    bool linked_ = false;
    bool busy_ = false;
    QWidget* linkedMark_ = nullptr;
    StyledText* linkedText_ = nullptr;
    KeyTapDetector* button_ = nullptr;
};

}  // namespace vrex
