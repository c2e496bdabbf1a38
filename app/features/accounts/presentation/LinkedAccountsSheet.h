#pragma once

#include "core/widgets/BottomSheetFrame.h"
#include "features/accounts/domain/AuthProviderKind.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace vrex {

class AuthRepository;
class ProviderTile;
class StyledText;

namespace linkedSheetMetrics {
inline constexpr int paddingBottom = 24;
// The window has no bottom safe area on the desktop; kept as its own term for clarity.
inline constexpr int bottomSafeInset = 0;
inline constexpr int handleWidth = 36;
inline constexpr int titleGap = 6;
inline constexpr int hintGap = 18;
inline constexpr int tileGap = 10;
inline constexpr double titleSize = 20;
inline constexpr double hintSize = 14;
}  // namespace linkedSheetMetrics

// The sheet that lists the sign-in providers linked to the signed-in account and links Google to
// it: Google always, Apple only when it is already linked (it cannot be linked on the desktop).
// Every build reads the providers from the session's AuthRepository; one link runs at a time.
class LinkedAccountsSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    // Opens the sheet above everything (it may take the window's whole height) and completes when
    // it is closed. Sheets always go on the root navigator; `context` is the view that asks.
    static QCoro::Task<> show(QWidget* context);

    explicit LinkedAccountsSheet(QWidget* parent = nullptr);

    // Links the provider to the account, unless a link already runs. Success shows a note, a
    // cancelled browser flow nothing, an AuthFailure an error note; any other error is rethrown
    // once the row is no longer busy. Once the sheet is closed, it touches nothing.
    QCoro::Task<> link(AuthProviderKind kind);

    // The provider being linked now.
    std::optional<AuthProviderKind> running() const { return running_; }
    // The rows shown now, in order.
    std::vector<ProviderTile*> shownTiles() const;
    ProviderTile* tile(AuthProviderKind kind) const;

private:
    void build();

    std::shared_ptr<AuthRepository> repository_;
    std::optional<AuthProviderKind> running_;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    std::map<AuthProviderKind, ProviderTile*> tiles_;
};

}  // namespace vrex
