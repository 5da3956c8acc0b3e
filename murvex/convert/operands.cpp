/*
 * Reads the operands of commands that take no options and walks the pictures they name.
 * eachpicture resolves each operand through lookat and findsource, runs the work on what is found,
 * and leaves any pack it entered before going on.
 */
#include "murvex/convert/operands.h"

#include <algorithm>
#include <optional>

#include "console/console.h"
#include "console/host.h"

namespace murvex {

std::string plainoperands(const std::vector<std::string>& args, const std::string& command,
                          std::vector<std::string>& out) {
    bool optionsdone = false;
    for (const std::string& a : args) {
        // Only before "--" is a dash word an option. "--" itself is dropped, and a lone "-" is
        // kept as an operand.
        if (!optionsdone && a == "--")
            optionsdone = true;
        else if (!optionsdone && a.size() > 1 && a[0] == '-')
            return "no such option for " + command + ": " + con::printablename(a);
        else
            out.push_back(a);
    }
    return {};
}

int eachpicture(const std::string& command, const std::vector<std::string>& operands,
                const PictureWork& work) {
    int code = 0;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string& operand = operands[i];
        const Operand looked = lookat(operand);
        // A pack takes the operand after it as a picture's name in it.
        const std::optional<std::string> name =
            looked.place == con::Place::pack && i + 1 < operands.size()
                ? std::optional<std::string>(operands[++i])
                : std::nullopt;
        PictureSource source;
        int done = findsource(command, operand, looked, name, source);
        if (done == 0) done = work(source, operand, name.value_or(""));
        // The pack is left even when findsource failed, so no pack stays entered for the next
        // operand.
        con::leavepack();
        code = std::max(code, done);
    }
    return code;
}

}  // namespace murvex
