// tlr55-radiosim: a transceiver at the other end of a pseudo-terminal.
//
//   tlr55-radiosim [--link PATH] [--model 0|1] [--destination D] [--option-code N]
//                  [--flags NAME,...|0xHHHH] [--firmware-id XXXX] [--version d.dd]
//                  [--comment TEXT] [--image FILE.qcf] [--save FILE.qcf] [--pace]
//                  [--fault KIND[:N]]...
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
    "                      [--flags NAME,...|0xHHHH] [--firmware-id XXXX] [--version d.dd]\n"
    "                      [--comment TEXT] [--image FILE.qcf] [--save FILE.qcf] [--pace]\n"
    "                      [--fault KIND[:N]]...\n"
    "flags: ani scrambler exp digital-unit digital alc digital-scrambler\n"
    "faults: no-echo wrong-echo[:N] silent bad-checksum[:N] lower-hex[:N] missing-frame[:N]\n"
    "        extra-address wrong-count no-ack wrong-ack wrong-sub bad-id short-info stray\n"
    "        extra-fe hangup[:N] corrupt-write[:N] silent-after-write\n";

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
        } else if (arg == "--version") {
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
