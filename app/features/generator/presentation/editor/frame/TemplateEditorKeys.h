#pragma once

// The editor's keys, watched application-wide while its page is the top-most route: Space held
// hides the holds; A, S and D choose the hold tool (see TemplateEditorState::onKey). A key pressed
// while typing in a text field, or with Control, Command or Option, is left to the field.
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace vrex {

class TemplateEditorKeys : public QObject {
    Q_OBJECT
public:
    TemplateEditorKeys(TemplateEditorState& state, QWidget* page);
    ~TemplateEditorKeys() override;

    // The page is shown and no other route lies above it.
    static bool pageOnTop(const QWidget* page);
    // The keyboard focus, or the widget a key goes to, is an editable text field.
    static bool typing(const QObject* receiver = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TemplateEditorState& state_;
    QPointer<QWidget> page_;
};

}  // namespace vrex
