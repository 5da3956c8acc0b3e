// The process's way into the PC: the command line read by the program's
// rules, the run begun, the program or a command run on it, the exit code
// handed back to the process's main.
#include <cstdlib>

#include "console/os/exitcodes.h"
#include "console/os/report.h"
#include "console/run/process.h"
#include "console/run/program.h"
#include "console/run/session.h"
#include "console/run/startdir.h"

namespace con {

int run(int argc, char** argv, int (*main)(), const ProgramInfo& program) {
    prepare_process();
    Session& s = Session::instance();
    return s.guarded([&] {
        const Invocation asked = read_arguments(program, argc, argv);
        if (asked.answer) return write_output(*asked.answer) ? exit_ok : exit_failure;
        // Before the run's own end is registered, so that these lines come
        // after it. A command names what it leaves out itself.
        if (program.takes_directory && !asked.command) name_left_out_at_end();
        s.begin(asked);
        if (asked.command) return asked.command->run(asked.args);
        const int code = main();
        return code == exit_ok && lost_to_damage(s) ? exit_failure : code;
    });
}

}  // namespace con
