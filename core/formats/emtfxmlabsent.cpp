// ReadEmtfXml where the build has no XML parser (the browser's build):
// such a file is still recognised, and refused with a reason.
#include "core/formats/emtfxml.h"

namespace orvika {

TTransferFunction ReadEmtfXml(std::string_view, std::string_view stem) {
  TTransferFunction tf;
  tf.Format = "EMTF XML";
  tf.Station = std::string(stem);
  tf.Refusal = Refuse(EmtfXmlUnreadText);
  return tf;
}

}  // namespace orvika
