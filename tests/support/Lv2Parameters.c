/* Prints the parameters an LV2 plug-in declares (patch:writable), one a line with its label
   and range, as lilv reads them from the bundles on LV2_PATH. For checking an installed or
   unpacked bundle, where lv2info shows ports and presets but not parameters.
   usage: kelu_lv2_parameters URI */
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <stdio.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf (stderr, "usage: %s URI\n", argv[0]);
        return 2;
    }
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    LilvNode* uri = lilv_new_uri (world, argv[1]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    if (plugin == NULL)
    {
        fprintf (stderr, "no plug-in %s on the LV2 path\n", argv[1]);
        return 1;
    }
    /* Asking for the name loads the plug-in's data files, where the parameters are described. */
    LilvNode* name = lilv_plugin_get_name (plugin);
    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNode* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    LilvNode* minimum = lilv_new_uri (world, LV2_CORE__minimum);
    LilvNode* maximum = lilv_new_uri (world, LV2_CORE__maximum);
    LilvNodes* parameters = lilv_plugin_get_value (plugin, writable);
    LILV_FOREACH (nodes, i, parameters)
    {
        const LilvNode* p = lilv_nodes_get (parameters, i);
        LilvNode* l = lilv_world_get (world, p, label, NULL);
        LilvNode* lo = lilv_world_get (world, p, minimum, NULL);
        LilvNode* hi = lilv_world_get (world, p, maximum, NULL);
        printf ("%s\t%s\t%g\t%g\n", lilv_node_as_uri (p), l ? lilv_node_as_string (l) : "",
                lo ? lilv_node_as_float (lo) : 0.0, hi ? lilv_node_as_float (hi) : 0.0);
        lilv_node_free (l);
        lilv_node_free (lo);
        lilv_node_free (hi);
    }
    fprintf (stderr, "%s: %u parameters\n", lilv_node_as_string (name), parameters ? lilv_nodes_size (parameters) : 0u);
    lilv_nodes_free (parameters);
    lilv_node_free (name);
    lilv_node_free (writable);
    lilv_node_free (label);
    lilv_node_free (minimum);
    lilv_node_free (maximum);
    lilv_node_free (uri);
    lilv_world_free (world);
    return 0;
}
