/*
 * Resets each option record by assigning a default-constructed one.
 */
#include "conversion/ComponentOptions.h"

namespace vantrel {

void InitInputOptions(TInputOptions& options)
{
    options = TInputOptions{};
}

void InitOutputOptions(TOutputOptions& options)
{
    options = TOutputOptions{};
}

}  // namespace vantrel
