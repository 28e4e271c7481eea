/*
 * Cuts a language and a country code out of the POSIX locale variables, without checking them
 * against known codes. The environment is read afresh on each query and passed to parsers that
 * depend on their argument alone. An unset environment travels through as an empty name, which
 * ends as "en" for the language and as empty for the country.
 */
#include "MacCompat/MCLocale.h"

#include <cstdlib>

namespace
{
// The first set of the variables that decide the messages' locale.
std::string LocaleName()
{
    // Listed by precedence. A variable set to an empty string counts as unset, so the search moves
    // on to the next one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != 0) return value;
    }
    return {};
}
} // namespace

std::string MCLocale_LanguageOf(const std::string& locale)
{
    // The argument may be a LANGUAGE list such as "en:fr"; its first entry counts.
    const std::string first = locale.substr(0, locale.find(':'));
    const std::string language = first.substr(0, first.find_first_of("_.@"));
    if (language.empty() || language == "C" || language == "POSIX") return "en";
    return language;
}

std::string MCLocale_CountryOf(const std::string& locale)
{
    const std::string first = locale.substr(0, locale.find(':'));
    const size_t underscore = first.find('_');
    if (underscore == std::string::npos) return {};
    // For "en_GB.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters are
    // taken. Without a dot or at sign the count is huge and substr stops at the end of the string.
    return first.substr(underscore + 1, first.find_first_of(".@", underscore) - underscore - 1);
}

std::string MCLocale_PreferredLanguage()
{
    // LANGUAGE lists the preferred languages in order; it counts only with a locale set.
    const char* list = std::getenv("LANGUAGE");
    const std::string locale = LocaleName();
    if (list != nullptr && list[0] != 0 && !locale.empty() && locale != "C" && locale != "POSIX")
        return MCLocale_LanguageOf(list);
    return MCLocale_LanguageOf(locale);
}

std::string MCLocale_CountryCode()
{
    return MCLocale_CountryOf(LocaleName());
}
