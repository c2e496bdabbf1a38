#pragma once

// The provider container: include this one header.
//
//   Provider<T>, ProviderFamily<T, Args...>                 a value computed from other providers
//   StateProvider<T>, StateProviderFamily<T, Args...>       a mutable value (.notifier() sets it)
//   NotifierProvider<N>, NotifierProviderFamily<N, Args...> a StateNotifier / AsyncNotifier class
//   FutureProvider<T>, FutureProviderFamily<T, Args...>     AsyncValue<T> of a QCoro coroutine
//   StreamProvider<T>, StreamProviderFamily<T, Args...>     AsyncValue<T> of a vrex::Stream's latest event
//
// Every kind takes a debug name, optionally AutoDispose, and its body; inside a body, Ref gives
// watch / read / listen / onDispose / invalidate / refresh / keepAlive.

#include "platform/providers/AsyncValue.h"
#include "platform/providers/Errors.h"
#include "platform/providers/FutureProvider.h"
#include "platform/providers/Notifier.h"
#include "platform/providers/NotifierProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderHandle.h"
#include "platform/providers/Ref.h"
#include "platform/providers/StreamProvider.h"
#include "platform/providers/Subscription.h"
#include "platform/providers/ValueProvider.h"
