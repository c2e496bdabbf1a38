/*
 * Draws placeholder pages: one prints a screen's name and arguments, the other puts a row of tab
 * buttons under the tabs' pages. The shell follows the router, and each notification leads to
 * publish(), which hands out the current tab with a tap callback or withdraws them. Button clicks
 * and published taps both end in tapTab().
 */
#include "core/router/PlaceholderScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/router/AppRouter.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/NavigationShell.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QTimer>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr int kNamePointSize = 18;
constexpr int kSpacing = 8;
}  // namespace

// The parameters are moved from here, so the body reads the members.
PlaceholderScreen::PlaceholderScreen(QString screenName, QMap<QString, QString> arguments, QWidget* parent)
    : QWidget(parent), screenName_(std::move(screenName)), arguments_(std::move(arguments))
{
    setObjectName(screenName_);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    layout->addStretch();

    auto* name = new QLabel(screenName_, this);
    name->setObjectName(QStringLiteral("placeholderName"));
    QFont font = name->font();
    font.setPointSize(kNamePointSize);
    font.setBold(true);
    name->setFont(font);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto* note = new QLabel(QStringLiteral("Placeholder screen"), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);

    for (auto it = arguments_.cbegin(); it != arguments_.cend(); ++it) {
        auto* line = new QLabel(it.key() + QStringLiteral(": ") + it.value(), this);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
    layout->addStretch();
}

std::optional<QString> PlaceholderScreen::argument(const QString& name) const
{
    // value() alone gives an empty string for a missing name, which would look like an argument
    // passed empty.
    if (!arguments_.contains(name)) return std::nullopt;
    return arguments_.value(name);
}

PlaceholderShell::PlaceholderShell(router::NavigationShell* shell, QWidget* parent) : QWidget(parent), shell_(shell)
{
    setObjectName(QStringLiteral("MainShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell, 1);
    auto* tabs = new QHBoxLayout;
    QList<QPushButton*> buttons;
    for (int i = 0; i < shell->branchCount(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("tab-%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { tapTab(i); });
        tabs->addWidget(button);
        buttons << button;
    }
    layout->addLayout(tabs);
    watchL10n(this, [buttons](const l10n::AppLocalizations& l) {
        const QStringList labels{l.navHome(), l.navSpraywall(), l.training_section(), l.navMeetups(), l.navProfile()};
        // value() gives an empty text for a button beyond the fifth label, where indexing would
        // run out of range.
        for (int i = 0; i < buttons.size(); ++i) buttons[i]->setText(labels.value(i));
    });
    // Published after each change of tab, once the shell is in its session.
    providers::watch(this, routerProvider, [this](const std::shared_ptr<router::Router>& router) {
        if (providers::ProviderContainer* container = providers::findContainer(this)) publisher_.attach(*container);
        // Removed before the new one is added, so a router that was replaced no longer calls
        // publish().
        routerListener_.remove();
        if (router) routerListener_ = router->addListener([this] { publish(); });
        // The listener hears only later changes, so the present tab is published once here.
        publish();
    });
}

PlaceholderShell::~PlaceholderShell()
{
    // Done first, so the router cannot call into a shell that is being destroyed.
    routerListener_.remove();
}

void PlaceholderShell::publish()
{
    // Runs on a later turn of the event loop and reads the router only then, so it sees the
    // settled tab. With the shell as context, the call is dropped if the shell is destroyed first.
    QTimer::singleShot(0, this, [this] {
        const std::shared_ptr<router::Router> router = providers::read(this, routerProvider);
        // A negative branch means no tab is current.
        if (!router || router->currentBranch() < 0) {
            publisher_.withdraw();
            return;
        }
        // The callback may be kept longer than the shell lives; the QPointer then turns null and
        // the tap does nothing.
        const QPointer<PlaceholderShell> self(this);
        publisher_.publish(shell_->currentIndex(), [self](int index) {
            if (self) self->tapTab(index);
        });
    });
}

void PlaceholderShell::tapTab(int index)
{
    // The second argument is true only when the tapped tab is already current, as when 2 is tapped
    // on tab 2.
    shell_->goBranch(index, index == shell_->currentIndex());
}

}  // namespace vrex
