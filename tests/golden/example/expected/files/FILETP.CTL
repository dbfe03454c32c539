CumgkgX.TXT
CumgkgP.DAT
PbX.TXT
PbP.DAT
ZnX.TXT
ZnP.DAT
