#pragma once

#include <string>
#include <vector>

namespace VelomirTest {

// What the simulated ELM327 answers: a table of rows, each naming the command it answers and how.
//
//     using namespace std::string_literals;
//     ElmScript script;
//     script.rows = {
//         ElmScript::Row("0100").text("41 00 BE 3F A8 13").headers("7E8 06 41 00 BE 3F A8 13"),
//         ElmScript::Row("010C").text("41 0C 1A F8").chunks(3),
//         ElmScript::Row("0105").delay(ElmScript::NEVER),
//         ElmScript::Row("ATI").raw("\0\0ELM327 v1.5\r\r>"s),
//         ElmScript::Row("*").then(ElmScript::FIN),
//     };
//
// A command is matched after the adapter's own normalisation (blanks and control bytes dropped, upper case).
// The first row, in table order, that matches and has uses left answers; a command no row answers gets the
// adapter's default (see ElmSimulator).
struct ElmScript
{
    // What the link does once the row's answer is out.
    enum Action {
        NONE,
        FIN,          // the adapter closes the link in order
        RST,          // the link is reset
        STOP_READING, // the adapter takes no more input: later commands are neither seen nor answered
        HANG          // the adapter hangs: it goes on reading later commands but answers none, on this link and
                      // the next ones (it stays powered)
    };

    static constexpr int NEVER = -1;

    struct Row
    {
        enum Reply {
            DEFAULT, // what the adapter itself would answer
            TEXT,    // lines printed the adapter's way: echo, line ends, prompt
            RAW      // exactly these bytes, nothing added
        };

        // "*" answers any command.
        explicit Row(std::string command);

        // Lines separated by '\n', printed with the adapter's current echo, line-feed and spaces settings and
        // ended by a blank line and the prompt. A first OBD answer of an automatic search gets its
        // "SEARCHING..." line from the simulator: do not write it here.
        Row &text(std::string lines);
        // The same answer as printed while headers are on (ATH1); without it, text() serves both.
        Row &headers(std::string lines);
        Row &raw(std::string bytes);
        // From the command's carriage return to the first byte of the answer; NEVER: no answer at all.
        Row &delay(int ms);
        // The answer goes out in pieces of this many bytes, gapMs apart.
        Row &chunks(std::size_t bytes, int gapMs = 5);
        // The answer goes out as pieces of these sizes and one piece with the rest, gapMs apart.
        Row &pieces(std::vector<std::size_t> sizes, int gapMs = 5);
        // The answer is held back and goes out in one piece with the next answer (its action is dropped).
        Row &mergeWithNext();
        // The text answer ends without the blank line and prompt.
        Row &noPrompt();
        Row &then(Action action);
        // How many commands this row answers; 0: every one.
        Row &times(int count);
        // The command does not change the adapter's state (a clone that ignores it); by default it does, even
        // when the row replaces the answer.
        Row &keepState();

        std::string command;
        Reply reply = DEFAULT;
        std::string lines;
        std::string headerLines;
        bool hasHeaderLines = false;
        std::string bytes;
        int delayMs = 0;
        std::size_t chunkBytes = 0;
        std::vector<std::size_t> pieceSizes;
        int chunkGapMs = 5;
        bool merge = false;
        bool prompt = true;
        Action action = NONE;
        int uses = 1;
        bool changesState = true;
    };

    std::vector<Row> rows;
    // The ATI answer, also printed after ATZ.
    std::string identity = "ELM327 v1.5";
    // The AT@1 answer.
    std::string description = "OBDII to RS232 Interpreter";
    // The ATDPN digit that an automatic search finds (6: ISO 15765-4 CAN 11-bit 500 kbaud).
    char vehicleProtocol = '6';
};

} // namespace VelomirTest
