#pragma once

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace vrex {

class HitArea;
struct AppTheme;

namespace l10n {
class AppLocalizations;
}

// The one look of the search fields (walls, users, glossary, the sort bar): the hint in the muted
// text colour, a search icon in front, a clear button at the end when a clear action is given,
// dense, filled with the surface colour (no hover colour), a rounded outline (radius 12) in the
// border colour, and 1.5 px of brand blue when focused.
struct SearchDecoration {
    QString hint;
    QColor hintColour;
    QColor textColour;
    QIcon searchIcon;
    QColor iconColour;
    // None: no clear button.
    std::function<void()> clear;
    QIcon clearIcon;
    QString clearTooltip;
    QColor fill;
    QColor border;
    double borderWidth = 1;
    QColor focusedBorder;
    double focusedBorderWidth = 1.5;
    double radius = 12;
    bool dense = true;
};

// The decoration of a search field at the context's place (its theme and catalogue). The screens
// pass a clear action only while their field holds text.
SearchDecoration vrexSearchDecoration(const QWidget* context, QString hint, std::function<void()> clear = {});

namespace searchFieldMetrics {
inline constexpr int height = 42;
inline constexpr int iconSize = 20;
inline constexpr int leadingPadding = 12;
inline constexpr int iconGap = 8;
inline constexpr int clearSize = 34;
inline constexpr int trailingPadding = 4;
inline constexpr int textSize = 15;
}  // namespace searchFieldMetrics

// A search field in that look, 42 px high, filling the width. Every change of its text calls
// onChanged; while it holds text a clear button stands at its end, which empties it (onChanged
// then gets the empty text, once) and gives the focus back to the text. A click anywhere on it
// focuses the text; Enter calls onSubmitted.
class VrexSearchField : public QWidget {
    Q_OBJECT
public:
    using TooltipOf = std::function<QString(const l10n::AppLocalizations&)>;

    explicit VrexSearchField(QString hint, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);
    void setOnChanged(std::function<void(const QString&)> onChanged) { onChanged_ = std::move(onChanged); }
    void setOnSubmitted(std::function<void(const QString&)> onSubmitted) { onSubmitted_ = std::move(onSubmitted); }
    // The clear button's tooltip (the catalogue's "Clear" unless told).
    void setClearTooltip(TooltipOf tooltip);
    // Empties the field, as the clear button does.
    void clear();
    // Another fill than the look's surface colour (a field on a sheet of that colour).
    void setFillOf(std::function<QColor(const AppTheme&)> fill);

    // The clear button while the field holds text, else nullptr.
    HitArea* clearButton() const;
    // The decoration drawn now.
    SearchDecoration decoration() const;
    bool isFocused() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void textChanged(const QString& text);
    void applyTheme();

    QString hint_;
    QLineEdit* input_;
    HitArea* clearButton_;
    TooltipOf clearTooltipOf_;
    std::function<QColor(const AppTheme&)> fillOf_;
    std::function<void(const QString&)> onChanged_;
    std::function<void(const QString&)> onSubmitted_;
};

}  // namespace vrex
