/*
 * Turns the command-line words into an Options value, and holds the help text for them.
 * parseOptions walks the words once from left to right, taking an option's value from the word
 * after it and reading numbers through parseNumber. The first bad word ends the walk with a
 * message in the result's error, and the options then hold only what was read before it. What the
 * text alone can settle is checked here; scene names, autopilots and the size of the bike
 * catalogue are checked in runGame. setProfileValue is called from there too, and uses the same
 * number parser to give a --set value its type.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "engine/render/SdlEventPump.h"
#include "engine/store/KeyValueStore.h"
#include "platform/LocalClock.h"

namespace qf::app {
namespace {

// Accepts a text only when the whole of it is one number: for an int "12" passes, while "12x"
// stops at the x, short of end, and fails. Empty text, a leading space or plus sign, and a number
// too large for T fail as well. After a failure out may still have changed (12 in the example
// above), so it must not be used. The locale plays no part in the reading.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// The help text and the branches of parseOptions are two separate lists, so a new option or a
// changed range has to be entered in both.
std::string usage() {
    return "Usage: quillfarrow [options]\n"
           "\n"
           "  --help              show this text\n"
           "  --version           print the version and the folder the assets come from\n"
           "  --headless          no window and no audio device; frames advance with a fixed\n"
           "                      step and never sleep\n"
           "  --fixed-step        windowed: every frame advances the game by 1/60 s however long\n"
           "                      it takes to draw, unpaced (the same picture on any machine)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of unscaled time (headless: frames x 1/60 s),\n"
           "                      so a paused game stops too\n"
           "  --scene NAME|INDEX  start in this scene\n"
           "  --data-dir DIR      keep the player profile in DIR\n"
           "  --seed N            seed the random generator\n"
           "  --screenshot FILE   save the last frame as a PNG when stopping\n"
           "  --mode M            game mode of the ride: 0 career, 1 parking, 2 stunt tracks,\n"
           "                      3 free ride (stored in the profile)\n"
           "  --level L           level (or career mission) index from 0 (stored in the profile)\n"
           "  --autopilot NAME    let a scripted rider ride; City 1: level, full-throttle, idle;\n"
           "                      ride-test: full-throttle, brake-test, wall-crash\n"
           "  --report FILE       ride-test: write a JSON report of the ride when stopping\n"
           "  --bike N            ride-test: ride bike N of the catalogue\n"
           "  --keyboard          ride-test: ride with the keyboard instead of the on-screen controls\n"
           "  --ui-dump FILE      write the visible interface as JSON when stopping\n"
           "  --press NAME        press the button named NAME once it has shown for 0.5 s\n"
           "                      (repeatable, pressed in order; exit code 3 if one never was)\n"
           "  --key NAME[@S[+H]]  press the key of SDL name NAME (Escape, Return, Up, A, F11...)\n"
           "                      when S seconds of unscaled time have passed (default: once the\n"
           "                      scene and the key before have been there 0.5 s), held H seconds\n"
           "                      (default: tapped); repeatable, pressed in order\n"
           "  --set KEY=VALUE     write a profile key before the first scene (repeatable);\n"
           "                      VALUE is stored as an int, else a float, else text\n"
           "  --set-text KEY=VALUE  the same, VALUE always stored as text (a claim time is a\n"
           "                      text of digits)\n"
           "  --memory-mb N       take the machine's memory as N MB (the menu picks the graphics\n"
           "                      preset by it)\n"
           "  --ad-outcome WHAT   every ad ends at once: complete, skip or nofill\n"
           "  --offline           the game sees no internet connection (no ads)\n"
           "  --url-log FILE      append every address the game would open to FILE instead\n"
           "  --clock YYYY-MM-DDTHH:MM:SS\n"
           "                      the local clock starts at this time and runs with unscaled time\n"
           "  --wheel-value V     the next reward wheel spin draws V (0 to 1)\n"
           "  --fuel F            every ride starts with the main tank F full (0 to 1)\n"
           "  --deliver-reminder ID  show scheduled reminder ID now and exit (what the reminder\n"
           "                      timer runs)\n"
           "  --promo-feed URL    fetch the cross-promotion feed from URL (http or https)\n";
}

// Errors come back in the result's error and nothing is printed here. An option given twice keeps
// its last value, except --press, --key, --set and --set-text, which add to their lists in the
// order given.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // No words at all counts as a start from the desktop, where runGame reports a bad data folder
    // or scene on screen instead of exiting. A single option of any kind makes it a command-line
    // run.
    o.desktopLaunch = args.empty();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // A next word that begins with two dashes is taken as the next option, so "--scene
            // --headless" reports a missing value. One dash passes, which lets "--frames -5" reach
            // the range message. An empty word passes too, so options that cannot use one test for
            // it themselves.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            // Moving i here makes the loop skip the value. The name in a is a reference bound
            // before the move, so later messages still show the option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // The walk goes on after this, so a bad option later in the line still sets error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            long n = 0;
            // Zero is allowed: the frame loop tests its limits before each frame, so the scene is
            // loaded and no frame is run.
            if (!parseNumber(v, n) || n < 0) {
                r.error = "--frames needs a whole number of 0 or more, not '" + v + "'";
                return r;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            // The parser also reads "inf" and "nan" as numbers, and nan would slip past s < 0,
            // hence the finite test.
            if (!parseNumber(v, s) || !std::isfinite(s) || s < 0) {
                r.error = "--seconds needs a number of 0 or more, not '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            // runGame takes an empty dataDir as none given, so an empty name would quietly lose
            // the player's choice of folder.
            if (o.dataDir.empty()) {
                r.error = "--data-dir needs a folder name";
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            // The unsigned type does the range check: a minus sign does not parse, so "-1" fails
            // without a test of its own.
            uint64_t s = 0;
            if (!parseNumber(v, s)) {
                r.error = "--seed needs a whole number of 0 or more, not '" + v + "'";
                return r;
            }
            o.seed = s;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
            // Empty means no screenshot is wanted when the run stops, so an empty name has to be
            // refused here. The same holds for --report and --ui-dump.
            if (o.screenshot.empty()) {
                r.error = "--screenshot needs a file name";
                return r;
            }
        } else if (a == "--mode") {
            if (!value(v)) return r;
            int m = 0;
            if (!parseNumber(v, m) || m < 0 || m > 3) {
                r.error = "--mode needs 0, 1, 2 or 3, not '" + v + "'";
                return r;
            }
            o.mode = m;
        } else if (a == "--level" || a == "--bike") {
            if (!value(v)) return r;
            int n = 0;
            // Only the lower bound is known here. runGame compares the bike with the size of the
            // catalogue.
            if (!parseNumber(v, n) || n < 0) {
                r.error = a + " needs a whole number of 0 or more, not '" + v + "'";
                return r;
            }
            (a == "--level" ? o.level : o.bike) = n;
        } else if (a == "--memory-mb") {
            if (!value(v)) return r;
            int n = 0;
            if (!parseNumber(v, n) || n < 1) {
                r.error = "--memory-mb needs a whole number of 1 or more, not '" + v + "'";
                return r;
            }
            o.memoryMB = n;
        } else if (a == "--autopilot") {
            if (!value(o.autopilot)) return r;
        } else if (a == "--report") {
            if (!value(o.report)) return r;
            if (o.report.empty()) {
                r.error = "--report needs a file name";
                return r;
            }
        } else if (a == "--keyboard") {
            o.keyboard = true;
        } else if (a == "--ui-dump") {
            if (!value(o.uiDump)) return r;
            if (o.uiDump.empty()) {
                r.error = "--ui-dump needs a file name";
                return r;
            }
        } else if (a == "--press") {
            if (!value(v)) return r;
            // Whether such a button exists shows only during the run; one that never clicks can
            // turn the exit code into 3.
            o.presses.push_back(v);
        } else if (a == "--key") {
            if (!value(v)) return r;
            // NAME[@SECONDS[+HOLD]]; names may hold '+' themselves ("Keypad +"), so the time is split off first.
            Options::KeyPress k;
            // The last @ is the one that splits, so "Keypad +@2+0.5" gives the name "Keypad +" and
            // the time text "2+0.5", which the first plus below divides into 2 and 0.5.
            const size_t atSign = v.rfind('@');
            k.name = atSign == std::string::npos ? v : v.substr(0, atSign);
            k.key = SdlEventPump::keyNamed(k.name);
            // The name is checked before the times, so a word with both wrong reports the name.
            if (k.key == Key::None) {
                r.error = "--key needs an SDL key name the game reads (such as Escape, Return, Up, A, F11), not '" +
                          k.name + "'";
                return r;
            }
            // Without an @, the time and hold keep the values a new KeyPress starts with.
            if (atSign != std::string::npos) {
                std::string when = v.substr(atSign + 1), hold;
                if (const size_t plus = when.find('+'); plus != std::string::npos) {
                    hold = when.substr(plus + 1);
                    when = when.substr(0, plus);
                }
                // Writing !(x >= 0) instead of x < 0 also refuses nan. "Escape@" fails because an
                // empty time does not parse.
                if (!parseNumber(when, k.at) || !(k.at >= 0) || (!hold.empty() && (!parseNumber(hold, k.hold) || !(k.hold >= 0)))) {
                    r.error = "--key needs NAME, NAME@SECONDS or NAME@SECONDS+HOLD with times of 0 or more, not '" + v + "'";
                    return r;
                }
            }
            o.keys.push_back(k);
        } else if (a == "--set" || a == "--set-text") {
            if (!value(v)) return r;
            // The first equals sign splits, so "a=b=c" sets a to "b=c". "a=" is valid and gives an
            // empty value, while "=b" has no key and is refused.
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                r.error = a + " needs KEY=VALUE, not '" + v + "'";
                return r;
            }
            // The value stays text until runGame writes the list in order, so the last entry for a
            // key wins. --mode and --level are written after the list and override the same keys
            // set here.
            o.sets.push_back({v.substr(0, eq), v.substr(eq + 1), a == "--set-text"});
        } else if (a == "--ad-outcome") {
            if (!value(o.adOutcome)) return r;
            if (o.adOutcome != "complete" && o.adOutcome != "skip" && o.adOutcome != "nofill") {
                r.error = "--ad-outcome needs complete, skip or nofill, not '" + o.adOutcome + "'";
                return r;
            }
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--url-log") {
            if (!value(o.urlLog)) return r;
        } else if (a == "--clock") {
            if (!value(v)) return r;
            o.clock = ticksFromLocalText(v);
            if (!o.clock) {
                r.error = "--clock needs a local time as YYYY-MM-DDTHH:MM:SS, not '" + v + "'";
                return r;
            }
        } else if (a == "--wheel-value") {
            if (!value(v)) return r;
            double w = 0;
            // Both ends are valid. The test is phrased as not inside the range so that nan, which
            // fails every comparison, is refused; --fuel does the same.
            if (!parseNumber(v, w) || !(w >= 0 && w <= 1)) {
                r.error = "--wheel-value needs a number from 0 to 1, not '" + v + "'";
                return r;
            }
            o.wheelValue = w;
        } else if (a == "--fuel") {
            if (!value(v)) return r;
            double f = 0;
            if (!parseNumber(v, f) || !(f >= 0 && f <= 1)) {
                r.error = "--fuel needs a number from 0 to 1, not '" + v + "'";
                return r;
            }
            o.fuel = f;
        } else if (a == "--deliver-reminder") {
            if (!value(v)) return r;
            int id = 0;
            // runGame handles a reminder before it creates the engine and then returns, using only
            // the data folder from the other options.
            if (!parseNumber(v, id) || id <= 0) {
                r.error = "--deliver-reminder needs a reminder id of 1 or more, not '" + v + "'";
                return r;
            }
            o.deliverReminder = id;
        } else if (a == "--promo-feed") {
            std::string url;
            if (!value(url)) return r;
            o.promoFeed = url;
        } else {
            // Words without dashes end here too, since no option-free arguments are taken.
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

// The order of the attempts decides the type: "12" would also parse as a float, so int comes
// first. "1.5" becomes a float, and so does "3000000000", which overflows an int. Long digit
// strings can lose digits that way, which --set-text avoids. "nan" and "inf" parse but are not
// finite, so they are stored as text.
void setProfileValue(KeyValueStore& store, const std::string& key, const std::string& text) {
    int i = 0;
    float f = 0;
    if (parseNumber(text, i)) store.setInt(key, i);
    else if (parseNumber(text, f) && std::isfinite(f)) store.setFloat(key, f);
    else store.setString(key, text);
}

}  // namespace qf::app
