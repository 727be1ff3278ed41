#pragma once

#include <QWidget>

#include "domain/models/report_model.h"

namespace zelmor {

class CompanyFieldsSection;
class UserLocalStorageService;

// Step "Configurações do cliente": the client's name and address, typed or picked from the
// stored client list.
class CustomClientInfoView : public QWidget {
    Q_OBJECT

public:
    CustomClientInfoView(ReportModel& report, UserLocalStorageService& storage,
                         QWidget* parent = nullptr);

    CompanyFieldsSection* clientSection() const { return _client; }

signals:
    void rebuildRequested();
    void forwardRequested();

private:
    CompanyFieldsSection* _client = nullptr;
};

}  // namespace zelmor
