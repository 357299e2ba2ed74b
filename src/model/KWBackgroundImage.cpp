/*
 * Registers the background image as a one-line record under the transformable element's class
 * info: imagePath first, then the shared transform fields, then alpha, crop, locked and
 * attributes.
 */
#include "model/KWBackgroundImage.h"

#include "model/KWField.h"

namespace kw {

const KWClassInfo& KWBackgroundImage::staticClassInfo() {
  // The list is built once in an immediately called lambda, because the fields from
  // transformFields() must be spliced between the image's own.
  static const KWRecordFields record = [] {
    std::vector<KWField> fields{kwValue<&KWBackgroundImage::imagePath>("imagePath")};
    for (KWField& f : transformFields())
      fields.push_back(std::move(f));
    // alpha carries KWFieldClearsToDefault; its default in the class is 50.
    fields.push_back(kwValue<&KWBackgroundImage::alpha>("alpha", KWFieldClearsToDefault));
    fields.push_back(kwValue<&KWBackgroundImage::crop>("crop"));
    fields.push_back(kwValue<&KWBackgroundImage::locked>("locked"));
    fields.push_back(kwValue<&KWBackgroundImage::attributes>("attributes"));
    return kwRecord<KWBackgroundImage>("background image", KWRecordLayout::OneLine,
                                       std::move(fields));
  }();
  static const KWClassInfo info{"KWBackgroundImage", &KWTransformableElement::staticClassInfo(),
                                &record.properties, &record};
  return info;
}

KWObjectRef KWBackgroundImage::copy() const {
  return kwCopy(*this);
}

} // namespace kw
