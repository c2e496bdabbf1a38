#include "features/generator/presentation/editor/frame/TemplateEditorKeys.h"

#include "platform/router/PageHost.h"
#include "platform/router/Router.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vrex {

TemplateEditorKeys::TemplateEditorKeys(TemplateEditorState& state, QWidget* page) : QObject(page), state_(state), page_(page)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TemplateEditorKeys::~TemplateEditorKeys()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool TemplateEditorKeys::pageOnTop(const QWidget* page)
{
    if (!page || !page->isVisible()) return false;
    router::PageHost* host = nullptr;
    for (QWidget* w = page->parentWidget(); w && !host; w = w->parentWidget()) host = qobject_cast<router::PageHost*>(w);
    // A page outside any navigator (a test's window) is on top while shown.
    if (!host) return true;
    if (host->isLeaving() || !host->navigator() || host->navigator()->top() != host->entry()) return false;
    // A dialog or sheet on the root navigator lies over every tab's pages.
    if (router::Router* router = router::Router::maybeOf(page); router && host->navigator() != &router->rootNavigator()) {
        const auto top = router->rootNavigator().top();
        if (top && top->isModal()) return false;
    }
    return true;
}

namespace {

bool templateKeysEditable(const QObject* widget)
{
    if (!widget) return false;
    if (auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly() && line->isEnabled();
    if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

}  // namespace

bool TemplateEditorKeys::typing(const QObject* receiver)
{
    // The receiver counts too: keys reach a field that has the focus in a window not active.
    return templateKeysEditable(QApplication::focusWidget()) || templateKeysEditable(receiver);
}

bool TemplateEditorKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()) return false;
    if (!pageOnTop(page_)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key repeats as release and press pairs: only the last release ends it.
    if (type == QEvent::KeyRelease && key->isAutoRepeat()) return key->key() == Qt::Key_Space && state_.spaceHeld();
    using Phase = TemplateEditorState::KeyPhase;
    const Phase phase = type == QEvent::KeyRelease ? Phase::up : (key->isAutoRepeat() ? Phase::repeat : Phase::down);
    const bool modifier = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    return state_.onKey(key->key(), phase, typing(watched), modifier);
}

}  // namespace vrex
