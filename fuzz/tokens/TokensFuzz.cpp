// Token strings, length-prefixed records and type strings from arbitrary bytes: none may crash.
#include "foundation/objects/ClassRegistry.h"
#include "foundation/text/Routines.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Feeds one input to each parser in turn and ignores the results. TSink is an empty class,
// registered once per process because the entry point is called repeatedly, so that object strings
// have a known type to name.
class TSink : public TAbstractObject {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        GeneralClasses::AddClass<TSink>("sink");
        return true;
    }();
    (void)registered;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    TTwoArrayOfString pairs;
    Routines::LF_FormatToken(text, pairs, '\\', '=');
    std::string value;
    Routines::LF_GetToken(text, "name", ';', ':', value);
    Routines::BF_FormatToken(text, pairs);
    Routines::HexToStr(text);
    Routines::HexToWideStr(text);
    // Wrapped this way, the input is read as the text between a known type's braces; the next call
    // lets it supply the type name too.
    GeneralClasses::CreateObjectByString("sink{" + std::string(text) + "}");
    GeneralClasses::CreateObjectByString(text);
    return 0;
}
