// The user's locale as the environment gives it (LC_ALL, LC_MESSAGES, LANG, LANGUAGE).
#pragma once

#include <string>

// The first preferred language, e.g. "en" of "en_GB.UTF-8" or of "en:fr"; "en" when none is set or it is "C"/"POSIX".
std::string MCLocale_PreferredLanguage();
// The country code of the locale, e.g. "GB" of "en_GB.UTF-8"; empty when the locale names none.
std::string MCLocale_CountryCode();
// The two above for a locale name (pure, for tests).
std::string MCLocale_LanguageOf(const std::string& locale);
std::string MCLocale_CountryOf(const std::string& locale);
