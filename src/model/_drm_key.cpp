/*
 * Derives the key wholly in the base initialiser, from two nested digests.
 */
#include "model/_drm_key.h"

#include "model/_md5.h"
#include "model/_sha1.h"

_drm_key::_drm_key(const _astr& material) : _astr(_md5(_sha1(material)) + _sha1(_md5(material)).substr(0, 16))
{
}
