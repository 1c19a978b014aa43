// GuardCallback: the boundary of every function that C code calls, where exceptions stop.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vantrel {

// The text of an exception caught with catch (...).
inline std::string ExceptionText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Runs `body` and returns what it returns. When it throws, `onError` receives the exception
// and `fallback` is returned; an exception from `onError` itself is dropped. Nothing leaves.
template <typename Result, typename Body, typename OnError>
Result GuardCallback(Result fallback, Body&& body, OnError&& onError) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        try {
            std::forward<OnError>(onError)(std::current_exception());
        } catch (...) {
        }
        return fallback;
    }
}

// The same for a callback without a result.
template <typename Body, typename OnError>
void GuardCallback(Body&& body, OnError&& onError) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        try {
            std::forward<OnError>(onError)(std::current_exception());
        } catch (...) {
        }
    }
}

}  // namespace vantrel
