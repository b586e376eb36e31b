/*
 * Turns the command line into one call of a command function and the outcome into an exit code.
 * runTrovix declares the subcommands, binding the options of each to a local struct and storing a
 * closure that hands the struct to its function. Before CLI11 parses, the words are scanned by
 * hand, so a misspelt global option or command gets a message naming the likely one. After
 * parsing, the lock wait and the picture memory are set, add-ons are loaded if the command needs
 * them, and the closure runs. The closures refer to locals, so parsing and running must stay
 * within runTrovix.
 */
#include "Cli.h"

#include "Commands.h"
#include "DisplayConnection.h"
#include "DocumentLock.h"
#include "HostError.h"
#include "NameSuggestions.h"
#include "PictureCheck.h"
#include "Revision.h"
#include "TextParse.h"
#include "TranslationDefs.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <new>
#include <unistd.h>

namespace {

// Shown as the footer of the program's help and of its commands. The numbers are typed out, so a
// change to the kExit constants has to be repeated here by hand.
const char* const kExitCodes =
    "Exit codes:\n"
    "  0    done\n"
    "  1    bad input: document, scene, value or usage; no display for a window\n"
    "  2    add-on problem: missing or not loadable\n"
    "  3    input/output failure: unreadable or unwritable file, disk full, not enough\n"
    "       memory, a document another trovix is changing (see --wait)\n"
    "  130  interrupted\n"
    "\n"
    "Render farms: render --chunk I/N or --frames A-B, --output crc, --progress pipe:1.\n"
    "\n"
    "Add-ons are looked for in --addons DIR, else in $TROVIX_ADDON_PATH (directories\n"
    "separated by ':'), else in the directory 'addons' beside the trovix program, else\n"
    "in lib/trovix/addons of the prefix an installed trovix is in (PREFIX/bin/trovix).";

// Ties a subcommand to what it does. The app pointer is borrowed: the CLI::App in runTrovix owns
// its subcommands, and they live as long as it does. Add-ons are loaded for a command unless its
// block turns needsAddOns off.
struct Command {
  CLI::App* app;
  std::function<void()> run;
  bool needsAddOns = true;
};

// A --set option that may be repeated; each occurrence takes one FIELD=VALUE.
CLI::Option* addSetOption(CLI::App* app, std::vector<std::string>& values, const char* what)
{
  // A vector option would otherwise go on taking the words after its value, and in "--set A=1
  // show.demo" it would swallow the file. expected(1) stops it after one word, and TakeAll then
  // collects the repeated occurrences in the vector instead of refusing them.
  return app->add_option("--set", values, what)->type_name("FIELD=VALUE")->expected(1)->multi_option_policy(
      CLI::MultiOptionPolicy::TakeAll);
}

// -o "" would quietly mean "no -o": the default name, or standard output.
const CLI::Validator kNotEmpty(
    [](const std::string& value) { return value.empty() ? std::string("an empty name names no file") : std::string(); },
    "", "not empty");

// A window's display went away (its X server ended): the window, the player or the form
// cannot go on, which is a failure of the output.
[[noreturn]] void onDisplayLost(const char* display)
{
  // Output that is still buffered has to be flushed by hand, since _exit below ends the process
  // without flushing stdio and without running destructors or exit handlers.
  std::fflush(stdout);
  std::fprintf(stderr, "trovix: display \"%s\": the connection to it was lost (its X server ended or was cut off)\n",
               display);
  std::fflush(stderr);
  _exit(kExitIo);
}

// The last resort for an exception that nothing catches (on a thread of a library, or
// through a function that may not throw): running out of memory ends the command as
// it does everywhere else, with one line and exit code 3. Nothing here may allocate.
[[noreturn]] void onTerminate()
{
  // The pointer is null when the program is ended without an active exception. Rethrowing is how
  // the type is found out: bad_alloc ends with its line and exit code, and anything else is
  // swallowed by the empty handler and goes on to abort.
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      // A static array written with the plain system call needs no memory, where a stdio stream
      // might want a buffer. The size less 1 leaves out the terminating null.
      static const char line[] = "trovix: not enough memory\n";
      const ssize_t ignored = ::write(STDERR_FILENO, line, sizeof line - 1);
      (void)ignored;
      _exit(kExitIo);
    } catch (...) {
    }
  }
  std::abort();
}

// The options an app takes, as they are typed ("--effect", "-o"), and with
// `withSubcommands` those of its subcommands (addons show).
std::vector<std::string> optionWords(const CLI::App& app, bool withSubcommands)
{
  // CLI11 keeps the names without their dashes. They are put back here so that the words can be
  // compared with argv as typed.
  std::vector<std::string> words;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames())
      words.push_back("--" + name);
    for (const std::string& name : option->get_snames())
      words.push_back("-" + name);
  }
  if (!withSubcommands)
    return words;
  // Called without a filter, get_subcommands gives only the subcommands already parsed, so a
  // filter that accepts everything is passed to get all that were declared. The recursion then
  // covers subcommands at any depth.
  for (const CLI::App* sub : app.get_subcommands(std::function<bool(const CLI::App*)>([](const CLI::App*) { return true; }))) {
    for (const std::string& word : optionWords(*sub, true))
      words.push_back(word);
  }
  return words;
}

// The first word of argv[from, to) that looks like an option `known` does not hold,
// with the one likely meant: "unknown option --efect; did you mean --effect?"; "" when
// every option is known. A word that is a number ("--at -1") is a value, not an option.
std::string unknownOptionText(int from, int to, char** argv, const std::vector<std::string>& known)
{
  for (int i = from; i < to; i++) {
    const std::string word = argv[i];
    // By convention the words after a lone "--" are plain arguments, even when they begin with a
    // dash.
    if (word == "--")
      break;
    // A single "-" is shorter than two characters and passes as a value, which "-o -" for standard
    // output relies on.
    if (word.size() < 2 || word[0] != '-' || parseNumber(word))
      continue;
    // Cuts off an attached value, so "--size=640x480" is looked up as "--size". Without "=" find
    // gives npos and the whole word is kept.
    const std::string option = word.substr(0, word.find('='));
    if (std::find(known.begin(), known.end(), option) != known.end())
      continue;
    // A one-letter option is one edit away from every other: only long ones are guessed,
    // by their names without the dashes.
    std::vector<std::string> longNames;
    for (const std::string& k : known) {
      if (k.rfind("--", 0) == 0)
        longNames.push_back(k.substr(2));
    }
    std::vector<std::string> meant;
    if (option.rfind("--", 0) == 0) {
      for (const std::string& name : likelyMeant(option.substr(2), longNames))
        meant.push_back("--" + name);
    }
    return "unknown option " + option + (meant.empty() ? "" : "; " + didYouMean(meant, ""));
  }
  return "";
}

} // namespace

int runTrovix(int argc, char** argv)
{
  // Installed before anything else, so that running out of memory is also reported while the
  // options are being declared.
  std::set_terminate(onTerminate);
  set_display_lost_handler(onDisplayLost);
  CLI::App app{"trovix: builds, edits and renders Trovix demo documents.", "trovix"};
  app.footer(kExitCodes);
  // Sets the least and the greatest number of commands to one, so after a successful parse a
  // single entry of the commands list is marked as parsed.
  app.require_subcommand(1);
  // Lets global options stand after the command too, as in "info show.demo --addons DIR".
  // Subcommands inherit the setting when they are created, so it has to come before the first of
  // them is added.
  app.fallthrough();
  app.set_version_flag("--version", std::string("trovix " TROVIX_VERSION " (") + kTrovixRevision + ")",
                       "Print the version of trovix and the revision it was built from, and exit");
  std::string addons;
  app.add_option("--addons", addons, "Directory of the add-ons (several separated by ':')")->type_name("DIR");
  double lockWait = DocumentLock::kDefaultWaitSeconds;
  // The upper limit of 86400 seconds is one day. The default named in the help is a literal, so it
  // has to be kept in step with DocumentLock::kDefaultWaitSeconds.
  app.add_option("--wait", lockWait,
                 "Seconds a command that changes a document waits while another trovix changes it (default 30)")
      ->type_name("S")
      ->check(CLI::Range(0.0, 86400.0));

  // Held in MiB, as the user types it, and turned back into bytes after parsing. The largest value
  // allowed is 2^30 MiB, so that conversion gives at most 2^50 bytes and stays well within 64
  // bits.
  int64 pictureMiB = B_TRANSLATION_MAX_HELD_BYTES >> 20;
  app.add_option("--picture-memory", pictureMiB,
                 "MiB that the decoded pictures of a render may take together (default 2048)")
      ->type_name("MIB")
      ->check(CLI::Range(int64(1), int64(1) << 30));

  std::vector<Command> commands;
  // Appends the command with no action yet. Each block below then fills in commands.back(), so it
  // must set its run before the next call of this lambda, and a command left without one would
  // throw when it is run.
  auto command = [&](const char* name, const char* description) {
    CLI::App* sub = app.add_subcommand(name, description);
    sub->footer(kExitCodes);
    commands.push_back(Command{sub, nullptr});
    return sub;
  };

  // addons
  AddOnsOptions addOnsOptions;
  ShowAddOnOptions showOptions;
  {
    CLI::App* sub = command("addons", "List the add-ons found: name, kind, category, version, file, description");
    sub->add_flag("--json", addOnsOptions.json, "As JSON, with each add-on's parameters");
    sub->add_flag("--names", addOnsOptions.names,
                  "Every name an add-on is found by (name, file name, usual spellings), one a line after its kind "
                  "and a tab, for scripts and shell completion");
    // This is a subcommand of addons and has no entry of its own in the commands list. The closure
    // of addons therefore decides which of the two was meant.
    CLI::App* show = sub->add_subcommand("show", "One add-on: what it does, and its parameters (kind, default, range, unit, meaning)");
    show->add_option("NAME", showOptions.name, "Add-on name (\"One color\"), file name (OneColor) or alias (\"Add noise\")")
        ->required();
    show->add_flag("--json", showOptions.json, "As JSON");
    show->footer(kExitCodes);
    // show is captured by value because the pointer is a local of this block and is gone when the
    // closure runs. The option structs stand outside the block and may be captured by reference.
    commands.back().run = [&, show] {
      if (show->parsed()) {
        // The flag is accepted on either side of the word show: "addons --json show NAME" sets it
        // in the struct of the list, and it is carried over here.
        showOptions.json = showOptions.json || addOnsOptions.json;
        showAddOn(showOptions);
      } else {
        listAddOns(addOnsOptions);
      }
    };
  }

  // new
  NewOptions newOptions;
  {
    CLI::App* sub = command("new", "Create an empty document");
    sub->add_option("FILE", newOptions.file, "Document to create")->required();
    sub->add_option("--layers", newOptions.layers, "Number of layers (default 16)")->type_name("N");
    sub->add_flag("--force", newOptions.force, "Replace FILE if it exists");
    commands.back().run = [&] { newDocument(newOptions); };
    // Creating an empty document runs without loadAddOns, so it does not depend on an add-on
    // directory.
    commands.back().needsAddOns = false;
  }

  // add
  AddOptions add;
  {
    CLI::App* sub = command("add", "Put an effect on a layer's timeline");
    sub->add_option("FILE", add.file, "Document")->required();
    sub->add_option("--layer", add.layer, "Layer number (0 is the bottom)")->type_name("L")->required();
    sub->add_option("--at", add.at, "Start time in seconds")->type_name("T")->required();
    sub->add_option("--duration", add.duration, "Length in seconds (default 0.5, or up to the next event)")
        ->type_name("D");
    sub->add_option("--effect", add.effect, "Effect: its name (\"One color\"), file name (OneColor) or usual spelling "
                                          "(\"Add noise\" for \"Add noice\"; trovix addons lists them)")
        ->type_name("NAME")
        ->required();
    addSetOption(sub, add.assignments, "Set a parameter (repeatable; FIELD in any case): formula text, number, or "
                                       "colour r,g,b,t");
    commands.back().run = [&] { addEvent(add); };
  }

  // set
  SetOptions set;
  {
    CLI::App* sub = command("set", "Change parameters of an event");
    sub->add_option("FILE", set.file, "Document")->required();
    sub->add_option("--event", set.event, "Event: its number as info shows it, or LAYER@TIME (the event on that "
                                          "layer at that time, such as 1@2.5)")
        ->type_name("N|L@T")
        ->required();
    // Takes the plain words left after FILE, so "set show.demo --event 3 A=1 B=2" passes two
    // assignments without a flag before each.
    sub->add_option("ASSIGNMENTS", set.assignments, "FIELD=VALUE ... (FIELD in any case)")->required();
    commands.back().run = [&] { setParameters(set); };
  }

  // edit
  EditOptions edit;
  {
    CLI::App* sub = command("edit", "Edit an event's parameters in a form on the screen; saves when it is closed");
    sub->add_option("FILE", edit.file, "Document")->required();
    sub->add_option("--event", edit.event, "Event: its number as info shows it, or LAYER@TIME (the event on that "
                                           "layer at that time, such as 1@2.5)")
        ->type_name("N|L@T")
        ->required();
    commands.back().run = [&] { editEvent(edit); };
  }

  // remove
  RemoveOptions remove;
  {
    CLI::App* sub = command("remove", "Remove the event at a time on a layer");
    sub->add_option("FILE", remove.file, "Document")->required();
    sub->add_option("--layer", remove.layer, "Layer number")->type_name("L")->required();
    sub->add_option("--at", remove.at, "A time within the event, in seconds")->type_name("T")->required();
    commands.back().run = [&] { removeEvent(remove); };
  }

  // move
  MoveOptions move;
  {
    CLI::App* sub = command("move", "Move an event to a new start time on its layer");
    sub->add_option("FILE", move.file, "Document")->required();
    sub->add_option("--layer", move.layer, "Layer number")->type_name("L")->required();
    sub->add_option("--from", move.from, "A time within the event, in seconds")->type_name("T")->required();
    sub->add_option("--to", move.to, "The new start time, in seconds")->type_name("T")->required();
    commands.back().run = [&] { moveEvent(move); };
  }

  // info
  InfoOptions info;
  {
    CLI::App* sub = command("info", "Show the layers and events of a document as a timeline");
    sub->add_option("FILE", info.file, "Document, or a JSON scene")->required();
    sub->add_flag("--json", info.json, "As JSON: layers, duration, events with their parameters, warnings");
    commands.back().run = [&] { showInfo(info); };
  }

  // soundtrack
  SoundtrackCommandOptions soundtrack;
  {
    CLI::App* sub = command("soundtrack", "Show, set or remove the sound file a document is made to");
    sub->add_option("FILE", soundtrack.file, "Document")->required();
    // SOUND is optional, and no rule given to CLI11 excludes it together with --remove. Telling
    // show, set and remove apart is left to soundtrackCommand; tempo and track are declared in the
    // same way.
    sub->add_option("SOUND", soundtrack.sound, "Sound file (wav, flac, ogg, mp3, m4a...), kept relative to the document");
    sub->add_option("--offset", soundtrack.offset, "The time in the sound at the document's time 0 (default 0)")
        ->type_name("S");
    sub->add_flag("--remove", soundtrack.remove, "Remove the soundtrack");
    commands.back().run = [&] { soundtrackCommand(soundtrack); };
  }

  // tempo
  TempoOptions tempo;
  {
    CLI::App* sub = command("tempo", "Show, set, detect or remove the tempo formulas count beats and bars by");
    sub->add_option("FILE", tempo.file, "Document")->required();
    sub->add_option("BPM", tempo.bpm, "Beats per minute (1 to 1000)");
    sub->add_option("--offset", tempo.offset, "The document time of beat 0 (default 0)")->type_name("S");
    sub->add_option("--beats-per-bar", tempo.beatsPerBar, "Beats in a bar (default 4)")->type_name("N");
    sub->add_flag("--detect", tempo.detect, "Estimate the tempo from the soundtrack and set it, saying how sure it is");
    sub->add_flag("--remove", tempo.remove, "Remove the tempo");
    commands.back().run = [&] { tempoCommand(tempo); };
  }

  // track
  TrackOptions track;
  {
    CLI::App* sub = command("track", "Show, set keys of or remove a track formulas read as @NAME");
    sub->add_option("FILE", track.file, "Document")->required();
    sub->add_option("NAME", track.name, "The track (letters, digits and _); without it, all tracks are listed");
    // Limited to one word for each --key for the same reason as --set: "--key 0=1 --key
    // 4b=2:linear" gives two keys, and a word after them is not taken for a third.
    sub->add_option("--key", track.keys,
                    "A key: time (seconds, or beats with b: 4b) = value, and the way to the next key: step (the "
                    "default), linear, smooth or ramp; replaces a key at the same time")
        ->type_name("T=V[:step|:linear|:smooth|:ramp]")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub->add_flag("--remove", track.remove, "Remove the track (refused while a formula reads it)");
    commands.back().run = [&] { trackCommand(track); };
  }

  // render
  RenderOptions render;
  {
    CLI::App* sub = command("render", "Render a span of the document, or a part of it, to PNG frames, checksums, "
                                      "nothing, a window, a movie or an output add-on");
    sub->add_option("FILE", render.file, "Document, or a JSON scene")->required();
    sub->add_option("--from", render.from, "Time of frame 0 in seconds (default 0)")->type_name("S");
    sub->add_option("--to", render.to, "End of the span in seconds (default: the document's end)")->type_name("S");
    sub->add_option("--fps", render.fps, "Frames per second (default 25; for add-ons their FRAMESPERSECOND)")
        ->type_name("F");
    sub->add_option("--frames", render.frames,
                    "Only frames A to B (inclusive) of the span; frame k is at from + k / fps")
        ->type_name("A-B");
    sub->add_option("--chunk", render.chunk,
                    "Only part I of N contiguous, nearly equal parts of the span (I from 1), for render farms")
        ->type_name("I/N");
    sub->add_option("--size", render.size, "Frame size (default 640x480; for add-ons with sizes of their own, one "
                                            "of those)")
        ->type_name("WxH");
    sub->add_option("--jobs", render.jobs, "Render threads (default: one per processor the process may use)")->type_name("N");
    // The value is not checked against a list here, because the name of an output add-on is valid
    // too and the add-ons are loaded only after parsing.
    sub->add_option("--output", render.output,
                    "png (one file per frame), crc (a checksum line per frame), null (render only), window (in real time; "
                    "waits until it is closed), movie (the format by the file name: .mp4, .webm, .mov, .mkv, .avi), "
                    "y4m (YUV4MPEG2, for a pipe: -o -), or an output add-on by name or file name (trovix addons "
                    "lists them: \"Bitmap writer\", the original AVI writer)")
        ->type_name("KIND")
        ->required();
    // The check runs during parsing, so an empty name is refused before add-ons are loaded or a
    // frame is rendered.
    sub->add_option("-o", render.target,
                    "png: directory of the frames; crc: checksum file (default: standard output); movie, y4m and "
                    "add-ons: their FILENAME (default: named after the document, show.demo -> show.mp4; - is "
                    "standard output)")
        ->type_name("DIR|FILE")
        ->check(kNotEmpty);
    sub->add_option("--pattern", render.pattern,
                    "png: frame file name with one integer conversion, numbered by frame (default frame_%06d.png)")
        ->type_name("NAME");
    sub->add_option("--progress", render.progress,
                    "Write progress as key=value blocks (frame=, fps=, out_time_us=, speed=, progress=) to "
                    "pipe:1 (standard output), pipe:2 or FILE")
        ->type_name("pipe:1|FILE");
    sub->add_flag("--force", render.force, "-o may replace the document or another document");
    sub->add_flag("--no-wait", render.noWait, "window: end when the last frame is shown, without waiting for "
                                              "the window to be closed");
    // The options marked for movies, PNG frames or output add-ons are accepted by CLI11 beside any
    // --output. Whether they suit the chosen output is not settled here, so the render function
    // receives them as given.
    sub->add_option("--codec", render.codec, "Movies: the video encoder instead of the format's (libx264, "
                                              "libx265, libvpx-vp9, prores_ks, ffv1, mjpeg ...)")
        ->type_name("NAME");
    sub->add_option("--quality", render.quality, "Movies: picture quality 0 to 100, mapped onto the codec's CRF or "
                                                  "quantiser (default 65)")
        ->type_name("Q");
    sub->add_option("--preset", render.preset, "Movies: the encoder's speed preset (x264: ultrafast ... veryslow; "
                                                "default veryfast)")
        ->type_name("NAME");
    sub->add_option("--pix-fmt", render.pixelFormat, "Movies: the pixel format to encode in (yuv420p, yuv444p ...)")
        ->type_name("NAME");
    sub->add_option("--audio", render.sound.audio, "Movies: the soundtrack, instead of the document's (wav, flac, "
                                                    "ogg, mp3, m4a ...)")
        ->type_name("FILE");
    sub->add_option("--audio-offset", render.sound.audioOffset,
                    "Movies: the time in the soundtrack at the document's time 0 (default 0, or the document's)")
        ->type_name("S");
    sub->add_flag("--no-audio", render.sound.noAudio, "Movies: no sound, not even the document's soundtrack");
    sub->add_option("--prefer", render.prefer, "Output add-on: frame size index (PREFER)")->type_name("N");
    addSetOption(sub, render.assignments, "Output add-on: set a field of its configuration (repeatable)");
    // The local options struct hides the function of the same name, so the function has to be
    // called with a leading "::".
    commands.back().run = [&] { ::render(render); };
  }

  // frame
  FrameOptions frame;
  {
    CLI::App* sub = command("frame", "Render one frame to a PNG or JPEG picture");
    sub->add_option("FILE", frame.file, "Document, or a JSON scene")->required();
    sub->add_option("--at", frame.at, "Time in seconds")->type_name("T")->required();
    // Required, unlike the -o of render, which has defaults that depend on the kind of output.
    sub->add_option("-o", frame.target, "Picture file to write: .png, .jpg or .jpeg")
        ->type_name("PICTURE")
        ->required()
        ->check(kNotEmpty);
    sub->add_option("--size", frame.size, "Frame size (default 640x480)")->type_name("WxH");
    sub->add_option("--jobs", frame.jobs, "Render threads (default: one per processor the process may use)")->type_name("N");
    sub->add_flag("--force", frame.force, "-o may replace the document or another document");
    commands.back().run = [&] { renderOneFrame(frame); };
  }

  // join
  JoinOptions join;
  {
    CLI::App* sub = command("join", "Put parts of a span rendered apart (--chunk, --frames) together: movies, "
                                    "their pictures copied and the soundtrack laid once, or checksum files");
    // Takes any number of plain words, so the joined file cannot be one of them and has a flag of
    // its own: "join a.mp4 b.mp4 -o all.mp4".
    sub->add_option("PARTS", join.parts, "The parts, in any order (movies of trovix render, or .crc files)")
        ->required();
    sub->add_option("-o", join.target, "The joined movie (.mp4, .webm, .mov, .mkv, .avi) or checksum file (.crc)")
        ->type_name("FILE")
        ->required()
        ->check(kNotEmpty);
    sub->add_option("--document", join.document, "Lay this document's soundtrack once under the whole movie")
        ->type_name("DOC");
    sub->add_option("--audio", join.sound.audio, "Lay this sound once under the whole movie")->type_name("FILE");
    sub->add_option("--audio-offset", join.sound.audioOffset,
                    "The time in the sound at the document's time 0 (default: the document's, else 0)")
        ->type_name("S");
    sub->add_flag("--no-audio", join.sound.noAudio, "No sound, not even the parts' own");
    sub->add_flag("--force", join.force, "-o may replace a document");
    commands.back().run = [&] { joinParts(join); };
  }

  // play
  PlayOptions play;
  {
    CLI::App* sub = command("play", "Play the document in a window in real time: seek, pause, loop; every change "
                                    "to the file shows at once");
    sub->add_option("FILE", play.file, "Document or JSON scene")->required();
    sub->add_option("--size", play.size, "Frame size (default 640x480)")->type_name("WxH");
    sub->add_option("--fps", play.fps, "Frames per second (default 25)")->type_name("F");
    sub->add_option("--from", play.from, "Start of the span in seconds (default 0)")->type_name("S");
    sub->add_option("--to", play.to, "End of the span in seconds (default: the document's end)")->type_name("S");
    sub->add_flag("--paused", play.paused, "Start paused on the first frame");
    sub->add_option("--audio", play.sound.audio, "Play this sound instead of the document's soundtrack")
        ->type_name("FILE");
    sub->add_option("--audio-offset", play.sound.audioOffset,
                    "The time in the sound at the document's time 0 (default: the document's, else 0)")
        ->type_name("S");
    sub->add_flag("--no-audio", play.sound.noAudio, "Play without sound");
    sub->add_option("--jobs", play.jobs, "Render threads (default: one per processor the process may use)")->type_name("N");
    // A second call of footer replaces the text set by the command lambda, so the exit codes have
    // to be appended again after the keys. The studio command does the same.
    sub->footer(std::string("Keys: space pause/play; Left/Right -1/+1 s; Up/Down +10/-10 s; , and . one frame "
                            "back/forward; Home/End first/last frame; l loop; e edit the event on top; q or Escape "
                            "quit. Click or drag in the timeline strip to seek.\n\n") +
                kExitCodes);
    commands.back().run = [&] { playDocument(play); };
  }

  // studio
  StudioOptions studio;
  {
    CLI::App* sub = command("studio", "Make a demo in one window: the live picture, a timeline to arrange events "
                                      "on, the effects to add and the parameters of the selected event");
    // Required as a word on the command line, though the file itself need not exist yet. No
    // existence check may be attached here, or starting a new demo would be refused.
    sub->add_option("FILE", studio.file, "Document or JSON scene (made when it does not exist)")->required();
    sub->add_option("--size", studio.size, "Size of the frames of the picture (default 640x480)")->type_name("WxH");
    sub->add_option("--fps", studio.fps, "Frames per second of the picture and the timeline (default 25)")
        ->type_name("F");
    sub->add_option("--audio", studio.sound.audio, "Play this sound instead of the document's soundtrack")
        ->type_name("FILE");
    sub->add_option("--audio-offset", studio.sound.audioOffset,
                    "The time in the sound at the document's time 0 (default: the document's, else 0)")
        ->type_name("S");
    sub->add_flag("--no-audio", studio.sound.noAudio, "Play without sound");
    sub->add_option("--jobs", studio.jobs, "Render threads (default: all cores)")->type_name("N");
    sub->footer(std::string("Keys: F1 or ? in the window lists them (docs/studio.md).\n\n") + kExitCodes);
    commands.back().run = [&] { studioCommand(studio); };
  }

  // import
  ImportOptions import;
  {
    CLI::App* sub = command("import", "Make a document from its JSON text form");
    sub->add_option("SCENE", import.scene, "JSON scene to read")->required();
    sub->add_option("FILE", import.file, "Document to write")->required();
    sub->add_flag("--force", import.force, "Replace FILE if it exists");
    commands.back().run = [&] { importScene(import); };
  }

  // export
  ExportOptions exportOptions;
  {
    // The words export and new are C++ keywords, so the structs of these commands are called
    // exportOptions and newOptions and not after their commands alone.
    CLI::App* sub = command("export", "Write a document in its JSON text form");
    sub->add_option("FILE", exportOptions.file, "Document, or a JSON scene")->required();
    sub->add_option("SCENE", exportOptions.scene, "JSON file to write (default: standard output)");
    sub->add_flag("--force", exportOptions.force, "SCENE may replace the document or another document");
    commands.back().run = [&] { exportScene(exportOptions); };
  }

  // The first word that is not an option (or the value of a global option) names the command.
  std::string commandWord;
  // Stays at argc when no command word is found, so the check of the global options then covers
  // the whole line.
  int commandAt = argc;
  for (int i = 1; i < argc; i++) {
    const std::string word = argv[i];
    // These global options take the next word as their value, which must not be mistaken for the
    // command: in "--wait 5 info" it is 5 that is stepped over. A new global option with a value
    // has to be added here. The form "--wait=5" is one word beginning with a dash and needs no
    // such step.
    if (word == "--addons" || word == "--wait" || word == "--picture-memory") {
      i++;
      continue;
    }
    if (!word.empty() && word[0] != '-') {
      commandWord = word;
      commandAt = i;
      break;
    }
  }
  std::string commandNames;
  std::vector<std::string> names;
  const Command* chosen = nullptr;
  for (const Command& c : commands) {
    commandNames += (commandNames.empty() ? "" : ", ") + c.app->get_name();
    names.push_back(c.app->get_name());
    // The list of commands is complete by now, so the pointer into the vector stays valid.
    if (c.app->get_name() == commandWord)
      chosen = &c;
  }
  const bool known = chosen != nullptr;
  // Options before the command are trovix's own: a misspelt one would take the command
  // for its value.
  const std::vector<std::string> globalOptions = optionWords(app, false);
  const std::string unknownGlobal = unknownOptionText(1, commandAt, argv, globalOptions);
  // Comes before the check of the command word, which may be wrong because of the same mistake. In
  // "trovix --wiat 5 info" the scan above takes 5 for the command; here --wiat is reported before
  // 5 can be called an unknown command.
  if (!unknownGlobal.empty()) {
    std::fprintf(stderr, "trovix: %s (see trovix --help)\n", unknownGlobal.c_str());
    return kExitBadInput;
  }
  // An empty word means that no command was given at all. That case is left to the parser, which
  // also has to deal with a plain --help or --version.
  if (!commandWord.empty() && !known) {
    const std::string meant = didYouMean(commandWord, names, "'");
    std::fprintf(stderr, "trovix: unknown command '%s'%s (commands: %s)\n", commandWord.c_str(),
                 meant.empty() ? "" : ("; " + meant).c_str(), commandNames.c_str());
    return kExitBadInput;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports a request for help or the version as a ParseError with exit code 0. app.exit
    // prints the text that was asked for, so it must not be turned into an error message.
    if (e.get_exit_code() == 0)
      return app.exit(e);
    std::string message = e.what();
    if (known) {
      // A misspelt option is what went wrong, whatever else CLI11 noticed first (a
      // required option that it then misses).
      std::vector<std::string> options = optionWords(*chosen->app, true);
      // Global options are allowed after the command because of fallthrough, so they have to count
      // as known here, or a correct --addons would be blamed for some other mistake.
      options.insert(options.end(), globalOptions.begin(), globalOptions.end());
      const std::string unknown = unknownOptionText(commandAt + 1, argc, argv, options);
      if (!unknown.empty())
        message = commandWord + ": " + unknown;
    }
    // When the command is known the hint leads to its own help, such as "trovix render --help",
    // and otherwise to the general one.
    const std::string help = known ? "trovix " + commandWord + " --help" : "trovix --help";
    std::fprintf(stderr, "trovix: %s (see %s)\n", message.c_str(), help.c_str());
    return kExitBadInput;
  }

  // Both settings are process-wide defaults made from values that parsing has just filled in, and
  // they have to be in place before a command opens a document or decodes a picture.
  DocumentLock::setDefaultWait(lockWait);
  // The shift by 20 multiplies by 1048576, so 2048 MiB become 2147483648 bytes.
  setPictureMemory(pictureMiB << 20);
  try {
    for (const Command& c : commands) {
      if (!c.app->parsed())
        continue;
      // Done only now, because --addons is known only after parsing, and before run, because the
      // commands look up effects in the registry. Asking for help or making a usage mistake
      // therefore loads nothing.
      if (c.needsAddOns)
        loadAddOns(addons);
      c.run();
    }
    // What went to standard output must have arrived (a full disk, a closed pipe).
    std::cout.flush();
    // The C++ stream is flushed first and then stdio, and both are tested because output may go
    // through either. ferror also catches a write that failed earlier, when the last flush had
    // nothing left to do. The exception is caught just below and gives exit code 3.
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
      throw HostError(kExitIo, "cannot write to standard output");
    return kExitDone;
  } catch (const HostError& e) {
    if (*e.what() != '\0') // an empty message: the command has said what went wrong
      std::fprintf(stderr, "trovix: %s\n", e.what());
    // A HostError brings its own exit code, so bad input, add-on problems and file failures stay
    // distinct. Exceptions of other types have none and are reported as input/output failures.
    return e.exitCode();
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, which bad_alloc derives from:
    // the first that matches is taken. The message goes to stderr without building a string, since
    // memory has just run out.
    std::fprintf(stderr, "trovix: not enough memory\n");
    return kExitIo;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trovix: %s\n", e.what());
    return kExitIo;
  }
}
