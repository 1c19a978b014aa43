// EAssertionFailed and Assert: internal consistency checks that fail with an exception in every build.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace vantrel {

// what() is the check's text alone; Where() tells the file and line of the check.
class EAssertionFailed : public std::logic_error {
public:
    EAssertionFailed(const std::string& text, const std::source_location& where)
        : std::logic_error(text), m_where(where)
    {
    }
    const std::source_location& Where() const { return m_where; }

private:
    std::source_location m_where;
};

// Throws EAssertionFailed with `text` when `condition` does not hold. Unlike assert(), the check
// stays in release builds: the callers rely on the failure being reported.
inline void Assert(bool condition, const char* text,
                   const std::source_location& where = std::source_location::current())
{
    if (!condition)
        throw EAssertionFailed(text, where);
}

}  // namespace vantrel
