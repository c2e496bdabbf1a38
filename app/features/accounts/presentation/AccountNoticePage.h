#pragma once

// The frame the notices after sign-in share (the trust notice, the welcome guide): the page
// background, the loader while the account's own dismissals are read, then the content; Back and
// Escape refused while the content shows; the check that hands an account which dismissed the
// notice on another device on from the loader; and the save of the answers that lets the router go
// on. Each notice lays out its own content and passes its stored keys.
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QHBoxLayout;

namespace vrex {

// What a notice stores: on the device, whether it is pending and whether it is dismissed for good;
// on the account, the dismissal it saves; and whether it also carries the consent to statistics.
struct AccountNotice {
    QString pendingKey;
    QString dismissedKey;
    QString dismissal;
    bool consent = false;
};

// The column centred in its row, as wide as the page allows up to its maximum width.
QHBoxLayout* accountNoticeCentred(QWidget* column);

class AccountNoticePage : public QWidget {
public:
    bool isChecking() const { return checking_; }
    bool isSaving() const { return saving_; }
    QWidget* loader() const { return loader_; }

protected:
    // `checks`: the account's dismissals are read first, the loader showing meanwhile, and the
    // page may not be left once the content shows; else the content shows at once and may be left.
    AccountNoticePage(AccountNotice notice, bool checks, QWidget* parent);

    // Lays the page out: `top` (none for nothing) above the loader and the content, and starts the
    // check once the sign-in state is known.
    void setPage(QWidget* top, QWidget* content);
    // Stores the answers (the notice is no longer pending; dismissed for good with
    // `dontShowAgain`, on the device and the account) and lets the router go on. Saving meanwhile.
    QCoro::Task<> storeAndContinue(bool dontShowAgain);
    // The page's own look of saving (its button's ring).
    virtual void showSaving(bool saving) = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> checkAccount(bool signedIn, QString uid);
    void showContent();
    void setSaving(bool saving);

    AccountNotice notice_;
    const bool checks_;
    bool checking_;
    bool saving_ = false;
    QWidget* loader_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace vrex
