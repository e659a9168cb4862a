// tlr55-radiosim: a transceiver at the other end of a pseudo-terminal.
//
//   tlr55-radiosim [--link PATH] [--model 0|1] [--destination D] [--option-code N]
//                  [--flags NAME,...|0xHHHH] [--firmware-id XXXX] [--firmware-version d.dd]
//                  [--comment TEXT] [--image FILE.qcf] [--save FILE.qcf] [--pace]
//                  [--fault KIND[:N]]...
//   tlr55-radiosim --help | --version
//
// Prints "READY <device>" once it listens, then one status line per event (REQUEST, SWITCH,
// SENT, WRITTEN, CORRUPTED, SAVED, HANGUP). A write changes the memory it serves, so a read
// after it answers what was written. Ends on SIGINT or SIGTERM, or on end of input (Ctrl-D) when
// it runs in the foreground of a terminal; in the background it keeps running.

#include <sys/prctl.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RadioSim.h"

namespace {

const char kUsage[] =
    "usage: tlr55-radiosim [--link PATH] [--model 0|1] [--destination D] [--option-code N]\n"
    "                      [--flags NAME,...|0xHHHH] [--firmware-id XXXX]\n"
    "                      [--firmware-version d.dd] [--comment TEXT] [--image FILE.qcf]\n"
    "                      [--save FILE.qcf] [--pace] [--fault KIND[:N]]...\n"
    "       tlr55-radiosim --help | --version\n"
    "flags: ani scrambler exp digital-unit digital alc digital-scrambler\n"
    "faults: no-echo wrong-echo[:N] silent bad-checksum[:N] lower-hex[:N] missing-frame[:N]\n"
    "        extra-address wrong-count no-ack wrong-ack wrong-sub bad-id short-info stray\n"
    "        extra-fe hangup[:N] corrupt-write[:N] silent-after-write\n";

// What --help adds to the usage lines.
const char kHelp[] =
    "\n"
    "Plays the transceiver at the other end of the cloning cable on a pseudo-terminal: it\n"
    "echoes every byte, answers the information, read and write requests and follows the\n"
    "switch to 38400 baud. Prints \"READY <device>\" once it listens, then one status line per\n"
    "event (REQUEST, SWITCH, SENT, WRITTEN, CORRUPTED, SAVED, HANGUP).\n"
    "\n"
    "Options:\n"
    "  --link PATH              a symbolic link to the pseudo-terminal, removed at the end\n"
    "  --model 0|1              the model it reports (0 RT-A20, 1 RT-B20)\n"
    "  --destination D          the destination code it reports (0-31)\n"
    "  --option-code N          the option code it reports\n"
    "  --flags LIST             option flags, names as above, or 0xHHHH for information\n"
    "                           bytes 18 and 19\n"
    "  --firmware-id XXXX       firmware identifier (207J for destinations 16-31, else 207E)\n"
    "  --firmware-version d.dd  firmware version (3.00); --version d.dd is the older spelling\n"
    "  --comment TEXT           the clone comment\n"
    "  --image FILE.qcf         the memory to serve (the model's default memory otherwise)\n"
    "  --save FILE.qcf          where to save the memory after every accepted write\n"
    "  --pace                   send at the line's real speed\n"
    "  --fault KIND[:N]         misbehave on purpose (repeatable), kinds as above\n"
    "  --help                   prints this help and ends\n"
    "  --version                prints the program's version and ends\n"
    "\n"
    "Ends on SIGINT or SIGTERM, or on end of input (Ctrl-D) when it runs in the foreground of\n"
    "a terminal.\n"
    "\n"
    "Exit status:\n"
    "  0   ended by a signal, end of input or a hang-up fault\n"
    "  1   could not start (the memory file or the pseudo-terminal), or the line failed\n"
    "  2   wrong command line\n";

// --version names the firmware version when a version number follows it (its older
// meaning); alone, or before another option, it asks for the program's version.
bool IsFirmwareVersion(int argc, char** argv, int i) {
    return i + 1 < argc && argv[i + 1][0] != '-';
}

bool ParseFlags(const std::string& text, SimOptions& options) {
    if (text.rfind("0x", 0) == 0) {
        const unsigned long value = std::strtoul(text.c_str() + 2, nullptr, 16);
        options.flags18 = static_cast<uint8_t>(value >> 8);
        options.flags19 = static_cast<uint8_t>(value);
        return true;
    }
    struct Flag {
        const char* name;
        uint8_t* byte;
        int bit;
    } const flags[] = {
        {"ani", &options.flags18, 2},
        {"scrambler", &options.flags18, 1},
        {"exp", &options.flags18, 0},
        {"digital-unit", &options.flags19, 3},
        {"digital", &options.flags19, 2},
        {"alc", &options.flags19, 1},
        {"digital-scrambler", &options.flags19, 0},
    };
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string name = text.substr(start, comma - start);
        bool known = name.empty();
        for (const Flag& f : flags) {
            if (name == f.name) {
                *f.byte = static_cast<uint8_t>(*f.byte | 1 << f.bit);
                known = true;
            }
        }
        if (!known) {
            return false;
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A simulator started by a test must not outlive it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto value = [&]() { return std::string(argv[++i]); };
        if (arg == "--help") {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
        if (arg == "--version" && !IsFirmwareVersion(argc, argv, i)) {
            std::printf("tlr55-radiosim %s\n", TLR55_VERSION);
            return 0;
        }
        if (arg == "--pace") {
            options.pace = true;
        } else if (!hasValue) {
            std::fprintf(stderr, "tlr55-radiosim: %s needs a value\n%s", arg.c_str(), kUsage);
            return 2;
        } else if (arg == "--link") {
            options.link = QString::fromLocal8Bit(value().c_str());
        } else if (arg == "--model") {
            options.model = std::atoi(value().c_str()) & 1;
        } else if (arg == "--destination") {
            options.destination = std::atoi(value().c_str());
        } else if (arg == "--option-code") {
            options.optionCode = std::atoi(value().c_str());
        } else if (arg == "--flags") {
            if (!ParseFlags(value(), options)) {
                std::fprintf(stderr, "tlr55-radiosim: unknown flag in %s\n%s", argv[i], kUsage);
                return 2;
            }
        } else if (arg == "--firmware-id") {
            options.firmwareId = value();
        } else if (arg == "--firmware-version" || arg == "--version") {
            options.version = value();
        } else if (arg == "--comment") {
            options.comment = value();
        } else if (arg == "--image") {
            options.imagePath = QString::fromLocal8Bit(value().c_str());
        } else if (arg == "--save") {
            options.savePath = QString::fromLocal8Bit(value().c_str());
        } else if (arg == "--fault") {
            SimFaultSpec fault;
            if (!ParseFault(value(), fault)) {
                std::fprintf(stderr, "tlr55-radiosim: unknown fault %s\n%s", argv[i], kUsage);
                return 2;
            }
            options.faults.push_back(fault);
        } else {
            std::fprintf(stderr, "tlr55-radiosim: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    RadioSim sim(std::move(options));
    if (!sim.Setup()) {
        return 1;
    }
    return sim.Run();
}
