#include "core/localization/LanguagePickerScreen.h"

#include "core/localization/LanguageChoices.h"
#include "core/localization/LocaleNotifier.h"
#include "core/navigation/NavExtensions.h"
#include "core/widgets/KitScrollBars.h"
#include "platform/providers/WidgetRef.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Layout of the page; the frosted app bar and the tappable cards of the widget kit replace the
// plain title and buttons here once they exist.
constexpr int kSideMargin = 16;
constexpr int kTopMargin = 72;     // the bar (56) and 16
constexpr int kBottomMargin = 96;
constexpr int kRowSpacing = 8;
constexpr int kTitlePointSize = 17;
const QString kTitle = QStringLiteral("Jazyk / Language");
const QString kCheckMark = QStringLiteral("✓");

QPushButton* choiceCard(const LanguageChoice& choice, QWidget* parent)
{
    auto* card = new QPushButton(parent);
    card->setObjectName(choice.locale ? QStringLiteral("language-") + choice.locale->languageCode()
                                      : QStringLiteral("language-system"));
    card->setFlat(true);
    // Marked by its check mark, not by a button state a click would flip before the choice is made.
    card->setProperty("chosen", choice.chosen);
    auto* row = new QHBoxLayout(card);
    row->addWidget(new QLabel(choice.flag, card));
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(choice.name, card);
    QFont font = name->font();
    font.setWeight(choice.locale ? QFont::DemiBold : QFont::Bold);
    name->setFont(font);
    texts->addWidget(name);
    if (!choice.subtitle.isEmpty()) texts->addWidget(new QLabel(choice.subtitle, card));
    row->addLayout(texts, 1);
    if (choice.chosen) row->addWidget(new QLabel(kCheckMark, card));
    card->setMinimumHeight(row->sizeHint().height());
    return card;
}

}  // namespace

LanguagePickerScreen::LanguagePickerScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LanguagePickerScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(kTitle, this);
    QFont font = title->font();
    font.setPointSize(kTitlePointSize);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    outer->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The desktop's style would draw its own bar in its own colours.
    useKitScrollBars(scroll);
    auto* content = new QWidget(scroll);
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    list_->setSpacing(kRowSpacing);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    providers::watch(this, localeProvider, [this](const std::optional<l10n::Locale>& current) {
        showChoices(languageChoices(current));
    });
}

void LanguagePickerScreen::showChoices(const std::vector<LanguageChoice>& choices)
{
    while (QLayoutItem* item = list_->takeAt(0)) {
        // The rows go later: the tapped one may still be delivering its click.
        if (QWidget* row = item->widget()) {
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    QWidget* content = list_->parentWidget();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* card = choiceCard(choices[i], content);
        connect(card, &QPushButton::clicked, this, [this, choice = choices[i]] { choose(choice); });
        list_->addWidget(card);
        if (i == 0) {
            auto* divider = new QFrame(content);
            divider->setFrameShape(QFrame::HLine);
            list_->addWidget(divider);
        }
    }
    list_->addStretch();
}

void LanguagePickerScreen::choose(const LanguageChoice& choice)
{
    // The choice shows at once; the write finishes on its own.
    providers::read(this, localeProvider.notifier())->setLocale(choice.locale);
    SafeNavigation::popOrGo(this);
}

}  // namespace vrex
