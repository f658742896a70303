/*
 * Copies the table out of the shared reader into display rows, built anew on each call, and gives
 * a proxy its first filter settings.
 */
#include "harmattan/viewmodel/DtcTableList.h"

#include "libobd/DtcReader.h"

#include <QSortFilterProxyModel>

namespace Harmattan {
namespace DtcTableList {

QList<Obd::DtcListViewDataModel::Row> rows()
{
    const Obd::DtcReader &reader = Obd::DtcReader::instance();
    const std::vector<std::string> codes = reader.codes();
    QList<Obd::DtcListViewDataModel::Row> result;
    result.reserve(static_cast<qsizetype>(codes.size()));
    for (const std::string &code : codes) {
        result.append({ QString::fromStdString(code), QString::fromStdString(reader.description(code)),
                        QString::fromStdString(reader.system(code)) });
    }
    return result;
}

void configure(QSortFilterProxyModel &proxy)
{
    // Turns off only the reaction to source changes; setting a new filter still takes effect at
    // once.
    proxy.setDynamicSortFilter(false);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // With -1 every column is searched, so the role alone decides which text is compared.
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterRole(Obd::DtcListViewDataModel::CODE_ROLE);
}

} // namespace DtcTableList
} // namespace Harmattan
