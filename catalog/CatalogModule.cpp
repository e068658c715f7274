#include "catalog/CatalogModule.h"

#include "catalog/CatalogStatements.h"
#include "catalog/Log.h"
#include "platform/Error.h"
#include "platform/LogText.h"

namespace daypaper::catalog {

CatalogModule::CatalogModule(QString database, QObject* parent)
    : QObject(parent), con1(std::move(database)), fdqry1(con1, &fdgxwtcrsr1), ds1(fdqry1) {
    fdqry1.setSql(statements::kInitial);
}

CatalogModule::~CatalogModule() = default;

std::optional<QString> CatalogModule::savePendingEdit() {
    if (fdqry1.state() != Dataset::State::Edit) {
        return std::nullopt;
    }
    try {
        fdqry1.post();
        return std::nullopt;
    } catch (...) {
        const QString reason = currentErrorReason();
        qCWarning(lcCatalog).noquote() << "edit not saved:" << platform::logText(reason);
        fdqry1.cancel();
        return reason;
    }
}

void CatalogModule::runList(const QString& sql, const QStringList& parameters) {
    if (const auto failure = savePendingEdit()) {
        Q_EMIT editNotSaved(*failure);
    }
    fdqry1.close();
    fdqry1.setSql(sql);
    try {
        fdqry1.open(parameters);
    } catch (...) {
        qCWarning(lcCatalog).noquote()
            << "list failed:" << sql.simplified() + u':' << platform::logText(currentErrorReason());
        throw;
    }
}

void CatalogModule::recentList() { runList(statements::kRecentList); }

void CatalogModule::fullList() { runList(statements::kFullList); }

void CatalogModule::newestFirstList() { runList(statements::kNewestFirstList); }

int CatalogModule::imageLookup(const QString& url) {
    runList(statements::kImageLookup, {url});
    return fdqry1.rowCount();
}

QString CatalogModule::currentText(int field) const {
    if (!fdqry1.isOpen()) {
        throw Error(QStringLiteral("fdqry1: Cannot perform this operation on a closed dataset"));
    }
    if (fdqry1.currentRow() < 0) {
        return {};
    }
    if (field < 0 || field >= fdqry1.fieldCount()) {
        throw Error(QStringLiteral("fdqry1: Field not found"));
    }
    return fdqry1.value(fdqry1.currentRow(), field).toString();
}

QString CatalogModule::currentImage() const {
    return currentText(fdqry1.fieldIndex(QStringLiteral("image")));
}

QString CatalogModule::currentSecondColumn() const { return currentText(1); }

}  // namespace daypaper::catalog
