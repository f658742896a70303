#include "tools/dtctable/DtcTable.h"

#include <fstream>
#include <iostream>

// dtc_table_generator <descriptions.tsv> <output.cpp>: exit status 0 when the table was written, 1 with one
// "file:line: reason" line on standard error when the input is missing or malformed.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: dtc_table_generator <descriptions.tsv> <output.cpp>\n";
        return 1;
    }
    const std::string inputName = argv[1];
    std::ifstream input(inputName, std::ios::binary);
    if (!input) {
        std::cerr << inputName << ": cannot open the trouble-code description file\n";
        return 1;
    }
    std::vector<DtcTable::Row> rows;
    std::string error;
    if (!DtcTable::readRows(input, inputName, rows, error)) {
        std::cerr << error << '\n';
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    DtcTable::writeSource(rows, inputName, output);
    output.close();
    if (!output) {
        std::cerr << argv[2] << ": cannot write the generated table\n";
        return 1;
    }
    return 0;
}
