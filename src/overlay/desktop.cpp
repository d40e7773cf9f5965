/*
 * Decides from facts gathered elsewhere whether the window in front is a full-screen program that
 * the indicator must stay above. Our own windows and the listed work programs are ruled out first,
 * whatever else is true of them; after that either the notification state or an unzoomed window
 * covering its monitor is enough.
 */
#include "overlay/desktop.h"

#include <algorithm>

#include "base/text.h"

namespace orvella {
namespace {

// People work in these at full screen, and do not want a badge pushing in front of their work.
constexpr std::string_view kWorkPrograms[] = {
    "adobe premiere pro.exe",
    "photoshop.exe",
    "afterfx.exe",
    "obs64.exe",
    "obs32.exe",
    "resolve.exe",
    "adobe premiere rush.exe",
    "adobe media encoder.exe",
    "adobe audition.exe",
    "illustrator.exe",
    "lightroom.exe",
    "indesign.exe",
    "animate.exe",
    "capcut.exe",
    "vrew.exe",
    "kdenlive.exe",
    "shotcut.exe",
    "streamlabs obs.exe",
    "streamlabs desktop.exe",
    "prismlivestudio.exe",
    "xsplit.core.exe",
    "blender.exe",
    "cinema 4d.exe",
    "maya.exe",
    "3dsmax.exe",
    "audacity.exe",
    "reaper.exe",
    "fl64.exe",
    "clipstudiopaint.exe",
    "krita.exe",
};

bool is_work_program(std::string_view path) {
  // A bare file name works too: find_last_of then gives npos, and adding 1 wraps to 0.
  const std::string name = to_lower(trim(path.substr(path.find_last_of("\\/") + 1)));
  // For "vegas180.exe" the digits tested are "180". The size must exceed 9, the length of
  // "vegas.exe", because all_of is true for an empty range.
  if (name.size() > 9 && name.starts_with("vegas") && name.ends_with(".exe")) {
    return std::all_of(name.begin() + 5, name.end() - 4, is_ascii_digit);
  }
  return std::ranges::count(kWorkPrograms, name) > 0;
}

}  // namespace

bool is_fullscreen_app(const ForegroundFacts& facts) {
  if (facts.own || (facts.executable && is_work_program(*facts.executable))) return false;
  return facts.notifications_say_full_screen ||
         (facts.covers_monitor && !facts.desktop && !facts.zoomed);
}

}  // namespace orvella
