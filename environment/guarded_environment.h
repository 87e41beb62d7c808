// The environment behind a guard: every call of the environment's objects runs inside one
// place that turns an exception thrown by the environment into an error, so that the add-in
// and the wizard only ever see results, and each step of a disconnection runs after a
// failing one.
#pragma once

#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/result.h"
#include "environment/vb_environment.h"

namespace stubsmith {

/// Runs `call`, which returns a Result; an exception it throws comes back as the error:
/// "out of memory" for a failed allocation, the exception's text for another exception, and
/// "the environment failed" for anything else.
template <typename Call>
auto GuardCall(Call&& call) -> std::invoke_result_t<Call&> {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return Error("out of memory");
    } catch (const std::exception& e) {
        return Error(e.what());
    } catch (...) {
        return Error("the environment failed");
    }
}

/// `environment` behind the guard, with every object reached through it guarded too. A
/// guarded environment is returned as it is; null stays null.
std::shared_ptr<VBEnvironment> Guarded(std::shared_ptr<VBEnvironment> environment);

}  // namespace stubsmith
