#pragma once

#include "platform/router/Extra.h"
#include "platform/router/ModalRoute.h"
#include "platform/router/Navigator.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/NoteMessenger.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex::router {

// Dialogs, sheets and notes go on the root navigator (rootNavigatorKey), above everything. The
// content closes its route with Navigator::of(this).pop(value); Escape, a click on the dimmed
// area (when allowed) or the page below leaving close it without a value.
//
//     const std::optional<bool> yes = co_await showDialog<bool>([] { return new ConfirmContent; });
//     if (yes.value_or(false)) ...

// The root navigator, or nullptr while no router holds the root key.
Navigator* rootNavigator();

// Completes with the value the dialog was popped with, as a T; none when closed without one (or
// when no router is there to show it).
template <typename T>
QCoro::Task<std::optional<T>> showDialog(ModalBuilder builder, DialogOptions options = {})
{
    Navigator* root = rootNavigator();
    if (!root) co_return std::nullopt;
    ModalRoute route;
    route.kind = ModalKind::Dialog;
    route.builder = std::move(builder);
    route.dialog = options;
    co_return resultAs<T>(co_await root->pushModal(std::move(route)));
}

// As showDialog, for a modal sheet rising from the bottom.
template <typename T>
QCoro::Task<std::optional<T>> showBottomSheet(ModalBuilder builder, SheetOptions options = {})
{
    Navigator* root = rootNavigator();
    if (!root) co_return std::nullopt;
    ModalRoute route;
    route.kind = ModalKind::Sheet;
    route.builder = std::move(builder);
    route.sheet = options;
    co_return resultAs<T>(co_await root->pushModal(std::move(route)));
}

// Opens a page over the whole window (no dimmed area to click away) on the root navigator, or on
// the root navigator of the router `context` is in while no router holds the root key; completes
// with the value it was popped with, as a T; none when closed without one or with no router.
QCoro::Task<std::any> pushFullWindowPage(QWidget* context, ModalBuilder builder);
template <typename T>
QCoro::Task<std::optional<T>> openFullWindowPage(QWidget* context, ModalBuilder builder)
{
    co_return resultAs<T>(co_await pushFullWindowPage(context, std::move(builder)));
}

// The window's note messenger, or nullptr while no router holds the root key.
NoteMessenger* noteMessenger();
// Shows a note at the bottom of the window (after the ones already waiting); completes when it
// goes away. Without a messenger it completes at once with Remove.
QCoro::Task<NoteClosedReason> showNote(Note note);
// Hides the note showing, so the next waiting one (or a new one) shows.
void hideCurrentNote();

}  // namespace vrex::router
