#pragma once

// One template of a wall's library: the photo thumbnail, the title, the author and date, the
// holds and routes counts, "Not finished" while the template is not ready, and, for those who may
// edit it, an edit pencil and a delete bin. A click or tap on the card outside its buttons runs
// its tap action (a click that moves up to 12 px still counts); a click on a button runs only
// that button. Enter or Space on the focused card runs the tap action too.
#include "features/generator/presentation/library/GeneratorLibraryModel.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

class ClickCatcher;
class HitArea;
class IconView;
class StyledText;
class VrexCard;

namespace templateCardMetrics {
inline constexpr int thumbSize = 112;
inline constexpr double thumbRadius = 20;
inline constexpr int textGap = 14;
inline constexpr int textPadding = 12;
inline constexpr int statsGap = 8;
inline constexpr int statsSpacing = 12;
inline constexpr int statsRunSpacing = 4;
inline constexpr int notReadyGap = 6;
inline constexpr int buttonSize = 40;
inline constexpr int buttonIconSize = 20;
inline constexpr int endSpace = 4;
inline constexpr int cardGap = 12;
inline constexpr int placeholderIconSize = 32;
inline constexpr double placeholderTint = 0.08;
inline constexpr double borderOpacity = 0.10;
inline constexpr int statIconSize = 15;
inline constexpr int statIconGap = 4;
inline constexpr double statTextSize = 13;
inline constexpr double bylineSize = 12;
inline constexpr double notReadySize = 13;
}  // namespace templateCardMetrics

// The photo of a template laid out to cover a square: `side` high and side × aspect wide (aspect
// photoW / photoH when both are at least 1, else 0.75), grown until both sides cover the square,
// centred on it.
QRect templateThumbPhotoRect(int photoW, int photoH, int side);

// An icon and a short text side by side: the icon 15 in the accent, 4 of space, the text 13 semi-bold.
class TemplateStat : public QWidget {
    Q_OBJECT
public:
    TemplateStat(QIcon icon, QString text, QWidget* parent = nullptr);
    void setText(const QString& text);
    StyledText* textView() const { return text_; }

private:
    StyledText* text_ = nullptr;
};

// The square at the card's left: the photo through the session's photo view, clipped to the
// left-rounded square under a gradient and a thin border, or the add-a-photo placeholder.
class TemplateThumb : public QWidget {
    Q_OBJECT
public:
    explicit TemplateThumb(QWidget* parent = nullptr);
    void setPhoto(const QString& url, int photoW, int photoH);
    QWidget* photo() const { return photo_; }
    bool showsPlaceholder() const { return photo_ == nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Veil;
    void placePhoto();
    void makePhoto();

    QString url_;
    int photoW_ = 0;
    int photoH_ = 0;
    QWidget* photo_ = nullptr;
    Veil* veil_ = nullptr;
    IconView* placeholder_ = nullptr;
};

class TemplateCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> open;
        std::function<void()> edit;
    };

    TemplateCard(TemplateCardModel model, Actions actions, QWidget* parent = nullptr);
    ~TemplateCard() override;

    // The same template again (or its new state): texts, buttons and the photo follow.
    void setModel(TemplateCardModel model);
    const TemplateCardModel& model() const { return model_; }

    // What a tap on the card does now (nothing for a template that is not ready and may not be
    // edited).
    void tap();
    // The delete operation: both questions, then the deletion with its note.
    QCoro::Task<> remove();

    VrexCard* card() const { return card_; }
    QWidget* surface() const { return surface_; }
    TemplateThumb* thumb() const { return thumb_; }
    StyledText* titleText() const { return title_; }
    StyledText* bylineText() const { return byline_; }
    TemplateStat* holdsStat() const { return holds_; }
    TemplateStat* routesStat() const { return routes_; }
    StyledText* notReadyText() const { return notReady_; }
    HitArea* editButton() const { return edit_; }
    HitArea* deleteButton() const { return delete_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyTexts();
    void runUnawaitedCardRemove();

    TemplateCardModel model_;
    Actions actions_;
    bool removing_ = false;
    VrexCard* card_ = nullptr;
    QWidget* surface_ = nullptr;
    ClickCatcher* catcher_ = nullptr;
    TemplateThumb* thumb_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* byline_ = nullptr;
    TemplateStat* holds_ = nullptr;
    TemplateStat* routes_ = nullptr;
    StyledText* notReady_ = nullptr;
    QWidget* buttons_ = nullptr;
    HitArea* edit_ = nullptr;
    HitArea* delete_ = nullptr;
};

}  // namespace vrex
